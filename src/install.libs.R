# Run by R CMD INSTALL in place of its default copy of the libraries: the
# package's library goes into libs/ as usual, the reference engine into
# engine/, where vorn_reference_engine() finds it.
libs <- file.path(R_PACKAGE_DIR, paste0("libs", R_ARCH))
dir.create(libs, recursive = TRUE, showWarnings = FALSE)
file.copy(Sys.glob(paste0("*", SHLIB_EXT)), libs, overwrite = TRUE)
if (file.exists("symbols.rds")) file.copy("symbols.rds", libs, overwrite = TRUE)

engine <- file.path(R_PACKAGE_DIR, "engine")
dir.create(engine, recursive = TRUE, showWarnings = FALSE)
if (!file.copy(file.path("engine", "vornxd_p32.dll"), engine, overwrite = TRUE)) {
  stop("the reference engine src/engine/vornxd_p32.dll was not built")
}
