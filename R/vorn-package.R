#' @title vorn: read, write and report through the Vorn statistics engine
#'
#' @description
#' vorn binds R to the Vorn statistics engine, whose library
#' (\file{vornxd_p32.dll}) it finds in the folder named by \env{VORN_HOME}.  It
#' reads the cases and the dictionary of the engine's active dataset into data
#' frames, writes data frames into the engine's datasets, and builds the
#' engine's output: procedures, pivot tables, text blocks and plots, which can
#' be queried by XPath.  A reference engine installed with the package serves
#' for trying it out.  `vignette("vorn")` goes through each task once.
#'
#' @section The functions by task:
#' \describe{
#' \item{The engine}{\code{\link{vorn_use_reference_engine}} and
#'   \code{\link{vorn_reference_engine}} (the engine installed with the
#'   package, and \env{VORN_HOME}); \code{\link{vorn_engine_profile}} and
#'   \code{\link{vorn_set_engine_profile}} (what the package needs to know of
#'   an engine), \code{\link{vorn_write_engine_profile}} and
#'   \code{\link{vorn_read_engine_profile}} (a profile kept in a file),
#'   \code{\link{vorn_check_engine}} (a profile checked against the engine),
#'   \code{\link{vorn_discover_engine}} (an engine's conventions found by
#'   trial, for an engine the package has no profile of);
#'   the engine's settings: \code{\link{vorn_unicode}},
#'   \code{\link{vorn_output_language}}, \code{\link{vorn_set_temp_folder}}
#'   and the rest of \link{session}.}
#' \item{Reading cases}{\code{\link{vorn_read_cases}},
#'   \code{\link{vorn_read_split_groups}}, \code{\link{vorn_for_each_split_group}},
#'   \code{\link{vorn_case_count}}, \code{\link{vorn_system_missing}};
#'   the progress bars of long reads and writes, \link{progress}.}
#' \item{The dictionary}{\code{\link{vorn_dictionary}} (every variable at
#'   once), \code{\link{vorn_variable_names}}, \code{\link{vorn_value_labels}},
#'   \code{\link{vorn_missing_values}}, \code{\link{vorn_variable_format}},
#'   \code{\link{vorn_attributes}}, \code{\link{vorn_mr_sets}},
#'   \code{\link{vorn_split_variables}}, \code{\link{vorn_weight_variable}};
#'   new variables with \code{\link{vorn_define_variables}}.}
#' \item{Writing data frames}{\code{\link{vorn_create_dataset_from}} (a new
#'   dataset) and \code{\link{vorn_write_cases}} (an existing one), inside
#'   \code{\link{vorn_data_step}}.}
#' \item{Datasets and their editing}{\code{\link{vorn_datasets}},
#'   \code{\link{vorn_create_dataset}}, \code{\link{vorn_set_active}},
#'   \code{\link{vorn_insert_variable}}, \code{\link{vorn_insert_case}},
#'   \code{\link{vorn_set_cell}}, \code{\link{vorn_set_variable_label}},
#'   \code{\link{vorn_set_value_label}}, \code{\link{vorn_set_missing_values}}
#'   and the rest of \link{datasets}.}
#' \item{Output}{\code{\link{vorn_start_procedure}} and
#'   \code{\link{vorn_end_procedure}} around \code{\link{vorn_pivot_table}},
#'   \code{\link{vorn_plot}}, \code{\link{vorn_text_block}} and
#'   \code{\link{vorn_post_output}}; cell formats with
#'   \code{\link{vorn_format_spec}}; the rest of \link{output}.}
#' \item{Querying and viewing the output}{\code{\link{vorn_xpath_snapshot}},
#'   \code{\link{vorn_xpath}}, \code{\link{vorn_xpath_remove}};
#'   \code{\link{vorn_output_html}} and \code{\link{vorn_view_output}} (the
#'   reference engine's page).}
#' \item{Conditions}{\code{\link{vorn_error}} and its classes,
#'   \code{\link{vorn_codes}}.}
#' }
#'
#' @seealso
#' `vignette("vorn")`; \code{\link{vorn_reference_engine}} for
#'   \env{VORN_HOME}.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_data_step(vorn_create_dataset_from("cars", mtcars[1:5, 1:3], activate = TRUE))
#' vorn_dictionary()
#' head(vorn_read_cases(), 3)
#' vorn_start_procedure("Cars")
#' vorn_pivot_table(as.matrix(mtcars[1:3, 1:2]), "Two columns")
#' vorn_end_procedure()
#'
#' @useDynLib RInvokeVorn, .registration = TRUE
"_PACKAGE"
