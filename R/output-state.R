# What the package knows of the engine's output through its own calls:
# whether it has a procedure open, which the contract has no question for;
# and how a refusal of an output call names the user's table, dimension or
# text block and says the next step.  A refusal is never read by its code,
# whose meaning is the engine's.

procedure_state <- new.env(parent = emptyenv())

procedure_state$open <- FALSE

# The next step after a refused output call, when the package has no
# procedure open (tables, text blocks and graphics belong in one).
procedure_advice <- function(e) {
  if (!isTRUE(procedure_state$open)) {
    "the package has no procedure open: open one with vorn_start_procedure()"
  }
}

# ... and after a refused start, when the package has one open already.
nesting_advice <- function(e) {
  if (isTRUE(procedure_state$open)) {
    "the package has a procedure open already: end it with vorn_end_procedure()"
  }
}

# Runs the output calls of `code`; a refusal names `what`.
output_of <- function(what, code) about(what, code, advice = procedure_advice)

table_label <- function(key) sprintf("table %s", quoted(key$title))

# A dimension as the entry points take its key (dimension_key_args()).
dimension_label <- function(key, dk) sprintf("%s, dimension %s", table_label(key), quoted(dk[[1L]]))
