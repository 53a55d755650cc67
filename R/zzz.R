# Unloading the namespace unloads the library, which releases the engine.
.onUnload <- function(libpath) {
  library.dynam.unload("RInvokeVorn", libpath)
}
