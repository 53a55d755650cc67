# The tables of codes.  The meaning of a code depends on who reports it:
# the library's own codes and the two codes of the case-batch functions
# that the engine's contract fixes mean the same for every engine
# (`library_codes`); every other code is the engine's own, and its meaning
# comes from the engine profile in use (R/profile.R), which for the
# reference engine is `reference_codes`.  Both tables, and the alternate
# dialect's `alternate_codes`, are in R/codes-tables.R, which
# tools/codes.R writes from src/host/codes.def and src/engine/codes.def.

# The codes a call can report, with their meanings: the library's, and the
# engine's as the engine profile in use gives them.
vorn_codes <- function() {
  profile <- vorn_get_engine_profile()
  engine <- profile$codes
  if (is.null(engine)) engine <- data.frame(code = integer(), meaning = character())
  engine <- engine[!engine$code %in% library_codes$code, c("code", "meaning")]
  table <- rbind(library_codes[c("code", "meaning", "source")],
                 data.frame(engine, source = rep(profile$name, nrow(engine)),
                            stringsAsFactors = FALSE))
  table <- table[order(table$code), ]
  rownames(table) <- NULL
  table
}

# The meaning of a code: the library's, else the profile's (NULL: none), or
# NA when neither gives one.
code_meaning <- function(code, profile = NULL) {
  i <- match(code, library_codes$code)
  if (!is.na(i)) return(library_codes$meaning[[i]])
  i <- match(code, profile$codes$code)
  if (is.na(i)) NA_character_ else profile$codes$meaning[[i]]
}
