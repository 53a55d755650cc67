\name{vorn_write_cases}
\alias{vorn_write_cases}
\alias{vorn_create_dataset_from}
\title{Write a data frame into the engine, all or nothing}
\description{
Inside a data step, make a dataset of a data frame, with a dictionary that
keeps what its columns were, or write a data frame's rows as the first
cases of a dataset.  Both check everything they can before the engine
changes anything.
}
\usage{
vorn_create_dataset_from(dataset, data, replace = FALSE, activate = FALSE)
vorn_write_cases(dataset, data, before = FALSE)
}
\arguments{
\item{dataset}{the dataset's name, a single non-empty text.}
\item{data}{a data frame.  Its columns may be double, integer, logical,
  character, factor, ordered factor, \code{Date} or \code{POSIXct}
  vectors, each with a \code{"label"} attribute or without.}
\item{replace}{\code{TRUE} or \code{FALSE}: whether an existing dataset of
  that name is emptied and reused; otherwise such a name is refused.}
\item{activate}{\code{TRUE} or \code{FALSE}: whether the new dataset becomes
  the active dataset.}
\item{before}{\code{TRUE} or \code{FALSE}: whether rows may be written
  before cases the dataset is known to hold (see Details); with
  \code{FALSE} such a write is refused.}
}
\details{
\code{vorn_create_dataset_from} adds one variable per column, named by the
column, with the dictionary of the type table in
\code{\link{vorn_read_cases}} (formats, measurement levels, value labels
for factors and logicals, the variable label from the \code{"label"}
attribute), and writes the rows as cases 1 to \code{nrow(data)}.  Before
the engine is asked anything it checks that \code{data} has columns, that
no two column names are equal, that every column is of a type above and
every \code{"label"} attribute a single text, and, as far as the engine
profile in use gives the engine's rules (\code{\link{vorn_engine_profile}};
for the reference engine: 1 to 64 bytes, no blanks or control characters,
case ignored, texts of at most 32767 bytes), that every column name is a
variable name of the engine and every text fits.  \code{Date} and
\code{POSIXct} columns need the profile's date formats and origin; without
them they are refused.  When
the engine refuses a step anyway, the half-made dataset is closed and the
condition is signalled; the dataset that was active before stays active,
since the new one is activated only once it is complete.  With
\code{replace = TRUE} the engine empties the dataset of that name when the
creation begins, so a failure after that closes it too (and if it was the
active dataset, none is active afterwards).

\code{vorn_write_cases} writes each column into the dataset's variable of
the same name (\code{data} needs one column per variable and no other; the
order of the columns does not matter).  A numeric variable takes double,
integer, logical (1 and 0), factor (its codes), \code{Date} and
\code{POSIXct} columns (in the engine's date values, as its profile gives
them); a string variable takes character and factor (its levels) columns,
none of whose texts may be wider than the variable.

\strong{Where the rows go.}  The engine's case writer always inserts the
rows as cases 1 to \code{nrow(data)} (its case indices 0 onward), so
rows written into a dataset that holds cases already go \emph{before}
them: the writer cannot append.  The engine tells how many cases a
dataset holds only for the active dataset.  So when the dataset is the
one the package made active (with \code{\link{vorn_set_active}} or
\code{activate = TRUE}) and it holds cases, \code{vorn_write_cases}
refuses the write (a condition of class \code{"vorn_dataset_has_cases"})
unless \code{before = TRUE} says that the new rows are to go first.  Into
any other dataset, whose cases the package cannot count, the rows are
written before whatever cases it holds, whatever \code{before} says.  To
have the old and the new rows in order, write them in one call into a
new dataset (\code{vorn_create_dataset_from(dataset, rbind(old, new),
replace = TRUE)}).

All of this is checked before the first case is written; the dictionary
is left as it is.  When
the engine refuses a cell anyway, part way through, the cases before it
stay (the engine offers no way to remove a case) and the condition says
so.

\strong{Missing values.}  Missing numbers (\code{NA}, \code{NaN},
\code{Inf}, \code{-Inf}) become the engine's system-missing value, which
reads back as \code{NA} (or \code{NaN}, see \code{\link{vorn_read_cases}}).
A string variable has no missing value of its own: the engine's texts are
all real texts, and only a text the variable declares missing (a
user-missing value, \code{\link{vorn_set_missing_values}}) reads back as
\code{NA}.  So \code{NA} in a character column (or a factor column
written into a string variable) is written as the empty text \code{""},
by \code{vorn_write_cases}, \code{vorn_create_dataset_from} and
\code{\link{vorn_set_cell}} alike, and comes back from every reader
(\code{\link{vorn_read_cases}}, \code{\link{vorn_read_split_groups}},
\code{\link{vorn_for_each_split_group}}) as \code{""}: the round trip of
\code{NA} in a character column is \code{""}, on every engine.  To have
it come back as \code{NA}, declare the empty text missing
(\code{vorn_set_missing_values(dataset, variable, "")}); every empty text
of that variable then reads as \code{NA}, and as \code{""} with
\code{keep_user_missing = TRUE}.  The text \code{"NA"} is written, and
read, as it is.
}
\value{
\code{TRUE}, invisibly.
}
\section{Conditions}{
An argument that does not fit signals a condition of class
\code{"vorn_invalid_argument"} naming the argument (\code{dataset} or
\code{data}); a write before the cases of a dataset the package knows to
hold some, one of class \code{"vorn_dataset_has_cases"} (and
\code{"vorn_invalid_argument"}); a refusal of the engine one of class
\code{"vorn_engine_error"} with its \code{code} and \code{meaning} (for
the reference engine code 10 when no data step is open, 11 for an unknown
dataset, 15 for a name taken without \code{replace}), whose message names
the dataset and says the next step where the package knows one (a data
step, \code{replace = TRUE}); all inherit \code{"vorn_error"}, see
\code{\link{vorn_error}}.
}
\seealso{\code{\link{vorn_read_cases}}, \code{\link{vorn_data_step}};
  \code{\link{vorn}} for the functions by task}
\examples{
vorn_use_reference_engine()
scores <- data.frame(id = 1:3, level = factor(c("low", "high", "low"),
                                              levels = c("low", "high"), ordered = TRUE),
                     name = c("Ana", "B\u00e9la", NA))
vorn_data_step({
  vorn_create_dataset_from("scores", scores, replace = TRUE, activate = TRUE)
  vorn_create_dataset("copy", replace = TRUE)
  vorn_insert_variable("copy", "name", 8L)
  vorn_insert_variable("copy", "id", 0L)
  vorn_write_cases("copy", scores[c("id", "name")])
})
str(vorn_read_cases())
# A column name the engine would refuse is refused before it is asked.
tryCatch(vorn_data_step(vorn_create_dataset_from("bad", data.frame(`a b` = 1,
                                                 check.names = FALSE))),
         vorn_invalid_argument = function(e) conditionMessage(e))
}
