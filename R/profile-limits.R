# The engine's limits, where the profile in use gives them.

widest_type <- function() {
  widest <- vorn_get_engine_profile()$widest_string
  if (is.na(widest)) int_max else widest
}

# The engine's missing-value format codes, or a condition saying that the
# profile in use does not give them.
missing_formats_known <- function(arg) {
  formats <- vorn_get_engine_profile()$missing_formats
  if (is.null(formats)) stop_unknown_convention(arg, "the engine's missing-value format codes")
  formats
}
