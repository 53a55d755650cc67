# Goals of the package's cross build for Windows (make windows-package),
# read after src/Makevars.win, the stand-in Makeconf and R's winshlib.mk.

# R.dll's import library, made from the objects' undefined symbols before
# the link.  Order only: winshlib.mk exports the symbols of every
# prerequisite of $(SHLIB).
$(SHLIB): | $(R_IMPORTS)/libR.a
$(R_IMPORTS)/libR.a: $(OBJECTS)
	sh $(VORN_WINDOWS_TESTS)/r-imports.sh $(R_IMPORTS) $(R_SHARED_LIBRARY) $(OBJECTS)

# The engine's objects, but for those that need libraries Debian has no
# MinGW-w64 build of (ENGINE_NOT_BUILT).
.PHONY: engine-objects
engine-objects: $(filter-out $(ENGINE_NOT_BUILT),$(ENGINE_OBJECTS))
