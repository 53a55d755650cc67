# A short tour of vorn against the reference engine.  Run it with
# `make demo`, which builds the engine and the package first.
library(vorn)

# The engine installed with the package, unless VORN_HOME names another.
if (!nzchar(Sys.getenv("VORN_HOME"))) vorn_use_reference_engine()
cat("Engine library:", vorn:::engine_library_path(), "\n")
cat("Unicode mode:", vorn_unicode(), "\n")
cat("Output language:", vorn_output_language(), "\n")
cat("Engine locale:", vorn_locale(), " runtime locale:", vorn_runtime_locale(), "\n")
cat("Output width:", vorn_output_width(), "\n")
# The engine writes its output page into this folder.
out_dir <- Sys.getenv("VORN_DEMO_DIR", tempdir())
dir.create(out_dir, recursive = TRUE, showWarnings = FALSE)
vorn_set_temp_folder(out_dir)

# The steps beside this script, in order.
here <- system.file("examples", package = "vorn")
for (step in sort(list.files(here, pattern = "^[0-9].*\\.R$", full.names = TRUE))) {
  source(step, echo = FALSE, local = TRUE)
}
