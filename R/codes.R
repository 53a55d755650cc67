# Every code a call can report, with its meaning: the library's own codes
# (src/host/codes.h) and the codes the reference engine documents
# (src/engine/README.md and src/engine/docs/).  One row per code: where the
# engine gives a code several readings by function, the meaning covers them.
# The messages of every condition take the meaning from here.
code_table <- local({
  rows <- "
0    | library | success
2    | engine  | the engine was given no text or pointer where one is needed, or a negative count or length
3    | engine  | unknown output language
4    | engine  | the folder does not exist
5    | engine  | the graphic file does not exist
6    | engine  | the text cannot be converted
7    | engine  | unknown control command or bad arguments
8    | engine  | the engine ran out of memory; nothing was handed out
10   | engine  | the call needs an open data step
11   | engine  | there is no dataset of that name
12   | engine  | the variable index is outside the dataset
13   | engine  | the case index is outside the dataset
14   | engine  | there is no active dataset
15   | engine  | a dataset of that name exists already
16   | engine  | a data step is already open
17   | engine  | the variable type is neither 0 (numeric) nor a string width from 1 to 32767
18   | engine  | the dataset has a variable of that name already (ignoring case)
19   | engine  | the variable name is empty, longer than 64 bytes or holds blanks or control characters
20   | engine  | the value's type does not match the variable's (a number for a string variable or a text for a numeric one)
21   | engine  | the text is longer than the variable's width
22   | engine  | the format does not suit the variable
23   | engine  | unknown measurement level, or \"scale\" for a string variable
24   | engine  | unknown missing-value format, or a range whose low end is above its high end
25   | engine  | the dataset name is empty
30   | engine  | a case cursor exists already
31   | engine  | the cursor's access mode is neither \"r\" nor \"rs\"
32   | engine  | there is no case cursor (or its dataset is gone)
33   | engine  | end of the data: no case follows
34   | engine  | there is no current case
35   | engine  | split boundary: the next case is in the next split group
36   | engine  | the current split group has further cases
37   | engine  | the variable types do not match the active dataset
38   | engine  | a batch of cases is still outstanding
39   | engine  | not the outstanding batch of cases
40   | engine  | the batch of cases has no current case
41   | engine  | a number read of a string variable, or a text read of a numeric one
42   | engine  | the batch size is below 1
50   | engine  | there is no attribute of that name
51   | engine  | there is no multiple-response set of that name
52   | engine  | the variable is a string variable
53   | engine  | the variable is numeric
54   | engine  | no buffer for new variables is allocated
55   | engine  | the number of new variables differs from the buffer's size
56   | library | a string variable was given a column that is not text
57   | library | a numeric variable was given a column that is not numbers
58   | engine  | the number of new variables is negative
59   | engine  | a variable name is repeated in the list or already in the active dataset
60   | engine  | a variable name is empty
61   | engine  | a variable type is outside 0 to 32767
62   | engine  | the names and types of the new variables are not yet given
63   | engine  | a data step is open
64   | engine  | the attribute name is empty
65   | engine  | the set name is empty, or the set's kind is neither 1 nor 2
66   | engine  | a listed variable is not in the dataset
67   | engine  | a batch with fewer cases than asked (not a failure)
80   | engine  | a procedure is already open (procedures do not nest)
81   | engine  | no procedure is open
82   | engine  | the procedure name is empty
83   | engine  | the table title is empty
84   | engine  | there is no such table in the open procedure
85   | engine  | a table with this key exists already
86   | engine  | the dimension's place is not row, column or layer
87   | engine  | the table has a dimension of this name already
88   | engine  | there is no such dimension
89   | engine  | a dimension has no current category
90   | engine  | the value's kind does not match the variable's type
91   | engine  | not a valid date
92   | engine  | the format's parameter is outside 0 to 10
93   | engine  | there is no cell at the current categories
94   | engine  | the footnote text is empty
95   | engine  | a negative column width, or a minimum above the maximum
96   | engine  | a negative number of blank lines
97   | engine  | the text length is negative or beyond the text
98   | engine  | the XPath handle is empty
99   | engine  | there is no XPath snapshot of that handle
100  | engine  | the XPath context expression is invalid
101  | engine  | the XPath expression is invalid, or its evaluation failed
102  | engine  | the XPath context expression does not give nodes
103  | engine  | the table already has cells
104  | engine  | the output page could not be written
105  | engine  | the dimension name is empty
1900 | engine  | the batch of cases is used up; the split group goes on (not a failure)
8011 | library | the Vorn engine's library is not loaded
8012 | library | invalid argument
8013 | library | out of memory for a temporary buffer
8014 | library | the variable is not a string variable
8015 | library | internal error: the call ended unexpectedly inside the library
9000 | engine  | not supported by the engine
"
  lines <- strsplit(rows, "\n", fixed = TRUE)[[1L]]
  cells <- strsplit(lines[nzchar(lines)], "|", fixed = TRUE)
  field <- function(i) trimws(vapply(cells, `[[`, "", i))
  data.frame(code = as.integer(field(1L)), meaning = field(3L),
             source = field(2L), stringsAsFactors = FALSE)
})

vorn_codes <- function() code_table

code_meaning <- function(code) {
  i <- match(code, code_table$code)
  if (is.na(i)) sprintf("the engine reported a code without a known meaning") else code_table$meaning[[i]]
}
