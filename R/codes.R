# The tables of codes.  The meaning of a code depends on who reports it:
# the library's own codes and the two codes of the case-batch functions
# that the engine's contract fixes mean the same for every engine
# (`library_codes`); every other code is the engine's own, and its meaning
# comes from the engine profile in use (R/profile.R), which for the
# reference engine is `reference_codes` (its README.md and docs/).

# A table of codes from its rows, one a line, cells split at "|".
code_rows <- function(rows, columns) {
  lines <- strsplit(rows, "\n", fixed = TRUE)[[1L]]
  cells <- strsplit(lines[nzchar(lines)], "|", fixed = TRUE)
  table <- lapply(seq_along(columns), function(i) trimws(vapply(cells, `[[`, "", i)))
  names(table) <- columns
  table$code <- as.integer(table$code)
  as.data.frame(table, stringsAsFactors = FALSE)
}

# Rows: code | source | meaning.
library_codes <- code_rows("
0    | library  | success
56   | library  | a string variable was given a column that is not text
57   | library  | a numeric variable was given a column that is not numbers
67   | contract | a batch with fewer cases than asked (not a failure)
1900 | contract | the batch of cases is used up; the split group goes on (not a failure)
8011 | library  | the Vorn engine's library is not loaded
8012 | library  | invalid argument
8013 | library  | out of memory for a temporary buffer
8014 | library  | the variable is not a string variable
8015 | library  | internal error: the call ended unexpectedly inside the library
", c("code", "source", "meaning"))

# Rows: code | meaning.  One row per code: where the engine gives a code
# several readings by function, the meaning covers them.
reference_codes <- code_rows("
2    | the engine was given no text or pointer where one is needed, or a negative count or length
3    | unknown output language
4    | the folder does not exist
5    | the graphic file does not exist
6    | the text cannot be converted
7    | unknown control command or bad arguments
8    | the engine ran out of memory; nothing was handed out
10   | the call needs an open data step
11   | there is no dataset of that name
12   | the variable index is outside the dataset
13   | the case index is outside the dataset
14   | there is no active dataset
15   | a dataset of that name exists already
16   | a data step is already open
17   | the variable type is neither 0 (numeric) nor a string width from 1 to 32767
18   | the dataset has a variable of that name already (ignoring case)
19   | the variable name is empty, longer than 64 bytes or holds blanks or control characters
20   | the value's type does not match the variable's (a number for a string variable or a text for a numeric one)
21   | the text is longer than the variable's width
22   | the format does not suit the variable
23   | unknown measurement level, or \"scale\" for a string variable
24   | unknown missing-value format, or a range whose low end is above its high end
25   | the dataset name is empty
30   | a case cursor exists already
31   | the cursor's access mode is neither \"r\" nor \"rs\"
32   | there is no case cursor (or its dataset is gone)
33   | end of the data: no case follows
34   | there is no current case
35   | split boundary: the next case is in the next split group
36   | the current split group has further cases
37   | the variable types do not match the active dataset
38   | a batch of cases is still outstanding
39   | not the outstanding batch of cases
40   | the batch of cases has no current case
41   | a number read of a string variable, or a text read of a numeric one
42   | the batch size is below 1
50   | there is no attribute of that name
51   | there is no multiple-response set of that name
52   | the variable is a string variable
53   | the variable is numeric
54   | no buffer for new variables is allocated
55   | the number of new variables differs from the buffer's size
58   | the number of new variables is negative
59   | a variable name is repeated in the list or already in the active dataset
60   | a variable name is empty
61   | a variable type is outside 0 to 32767
62   | the names and types of the new variables are not yet given
63   | a data step is open
64   | the attribute name is empty
65   | the set name is empty, or the set's kind is neither 1 nor 2
66   | a listed variable is not in the dataset
80   | a procedure is already open (procedures do not nest)
81   | no procedure is open
82   | the procedure name is empty
83   | the table title is empty
84   | there is no such table in the open procedure
85   | a table with this key exists already
86   | the dimension's place is not row, column or layer
87   | the table has a dimension of this name already
88   | there is no such dimension
89   | a dimension has no current category
90   | the value's kind does not match the variable's type
91   | not a valid date
92   | the format's parameter is outside 0 to 10
93   | there is no cell at the current categories
94   | the footnote text is empty
95   | a negative column width, or a minimum above the maximum
96   | a negative number of blank lines
97   | the text length is negative or beyond the text
98   | the XPath handle is empty
99   | there is no XPath snapshot of that handle
100  | the XPath context expression is invalid
101  | the XPath expression is invalid, or its evaluation failed
102  | the XPath context expression does not give nodes
103  | the table already has cells
104  | the output page could not be written
105  | the dimension name is empty
9000 | not supported by the engine
", c("code", "meaning"))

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
