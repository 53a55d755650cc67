# A dataset "dict" with numeric and string variables and every kind of
# dictionary content, made active; the journal is cleared afterwards.
#   0 id      numeric  label, two value labels, missing 1 2 9, attributes
#   1 group   string 8 two value labels, missing ABCDEFGH
#   2 score   numeric  non-ASCII label, F10.3, ordinal, range missing, weight
#   3 short   string 4 missing ABCDEFGH xy
#   4 long    string 12 missing "ABC     " ab ""
#   5 straße  numeric  split variable, in set m1
local_dictionary <- function() {
  local_engine()
  commands <- c(
    "fixture dataset dict",
    "fixture variable dict id 0",
    "fixture variable dict group 8",
    "fixture variable dict score 0",
    "fixture variable dict short 4",
    "fixture variable dict long 12",
    "fixture variable dict straße 0",
    "dict label dict id Identifier",
    "dict label dict score \"Größe in m\"",
    "dict format dict score 5 10 3",
    "dict level dict score 3",
    "dict nlabel dict id 1 one",
    "dict nlabel dict id 2 \"zwei ü\"",
    "dict clabel dict group a \"Gruppe ä\"",
    "dict clabel dict group bé B",
    "dict nmissing dict id 3 1 2 9",
    "dict nmissing dict score -3 0 10 99",
    "dict cmissing dict group 1 ABCDEFGH",
    "dict cmissing dict short 2 ABCDEFGH xy",
    "dict cmissing dict long 3 \"ABC     \" ab \"\"",
    "dict attribute dict id role input output ünit",
    "dict attribute dict id note single",
    "dict fileattribute dict origin survey 2026",
    "dict fileattribute dict owner Ätna",
    "dict mrset dict m1 \"Label ö\" 1 yes 0 id straße",
    "dict mrset dict m2 Empty 2 \"\" 1",
    "fixture split dict group straße",
    "fixture weight dict score")
  for (command in commands) engine(command)
  journal_clear()
}

# A fresh error-slot vector: entry points write into it in place.
slot <- function() integer(1)

# The non-ASCII elements of a character vector (of a list, all of them).
non_ascii <- function(x) {
  x <- unlist(Filter(is.character, if (is.list(x)) x else list(x)))
  x[!is.na(x) & grepl("[^ -~]", x, useBytes = TRUE)]
}
