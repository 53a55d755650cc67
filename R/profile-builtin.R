# The reference engine's profiles, one per dialect.

reference_profile <- function(dialect) {
  if (dialect == "standard") {
    return(vorn_engine_profile(
      "reference engine", codes = reference_codes,
      date_types = 20L, datetime_types = 23L, number_format = 5L,
      date_format = c(20L, 10L), datetime_format = c(23L, 19L),
      date_origin = as.POSIXct("1970-01-01", tz = "UTC"),
      name_bytes = c(1L, 64L), names_ignore_case = TRUE, name_forbidden = "[\001-\040\177]",
      dataset_name_bytes = c(1L, int_max), widest_string = 32767L,
      # The engine's texts for the measurement levels are the words themselves.
      measurement_levels = keyed("measurement_levels", profile_keys$measurement_levels),
      missing_formats = keyed("missing_formats", c(0L, 1L, 2L, 3L, -2L, -3L)),
      mr_set_kinds = keyed("mr_set_kinds", c(1L, 2L)),
      dimension_places = keyed("dimension_places", c(0L, 1L, 2L)),
      output_page = TRUE, graphic_text = "path",
      format_types = structure(as.integer(names(alternate_formats)), names = format_letters)))
  }
  standard <- vorn_reference_profile("standard")
  codes <- standard$codes
  codes$code <- unname(alternate_codes[as.character(codes$code)])
  formats <- function(x) unname(alternate_formats[as.character(x)])
  vorn_engine_profile(
    "reference engine, alternate dialect", codes = codes,
    date_types = formats(standard$date_types), datetime_types = formats(standard$datetime_types),
    number_format = formats(standard$number_format),
    date_format = c(formats(standard$date_format[1L]), standard$date_format[2L]),
    datetime_format = c(formats(standard$datetime_format[1L]), standard$datetime_format[2L]),
    date_origin = as.POSIXct("1582-10-14", tz = "UTC"),
    name_bytes = c(1L, 128L), names_ignore_case = FALSE,
    name_forbidden = standard$name_forbidden, dataset_name_bytes = standard$dataset_name_bytes,
    widest_string = 4096L, measurement_levels = standard$measurement_levels,
    missing_formats = standard$missing_formats, mr_set_kinds = standard$mr_set_kinds,
    dimension_places = standard$dimension_places, output_page = TRUE,
    graphic_text = standard$graphic_text, format_types = structure(formats(standard$format_types),
                                                         names = names(standard$format_types)))
}

# The alternate dialect's numbers for the standard dialect's format types
# (src/engine/README.md, "Dialects"); those of its codes are
# `alternate_codes` (R/codes-tables.R).
alternate_formats <- c("1" = 5L, "2" = 6L, "3" = 17L, "4" = 3L, "5" = 1L, "6" = 2L, "17" = 4L,
                       "20" = 23L, "22" = 20L, "23" = 22L)
# The letters of the formats above, in their order.
format_letters <- c("A", "AHEX", "COMMA", "DOLLAR", "F", "N", "E", "DATE", "TIME", "DATETIME")
