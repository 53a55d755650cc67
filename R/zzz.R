# The engine loaded with the package is told R's temporary folder.
.onLoad <- function(libname, pkgname) {
  tell_session_temp_folder()
}

# Unloading the namespace unloads the library, which releases the engine.
.onUnload <- function(libpath) {
  library.dynam.unload("RInvokeVorn", libpath)
}
