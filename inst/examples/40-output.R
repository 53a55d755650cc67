# Output: a pivot table of counts and means of score by group, found again
# by XPath, and the page the reference engine writes.
cases <- NULL
if (exists("vorn_read_cases")) {
  cases <- tryCatch(as.data.frame(vorn_read_cases()), error = function(e) NULL)
}
if (is.null(cases) || !all(c("group", "score") %in% names(cases))) {
  cases <- data.frame(group = c("a", "b", "a", "c", "b", "a"),
                      score = c(3.5, 4, 2.5, 5, 4.5, 3))
}
groups <- sort(unique(trimws(as.character(cases$group))))
# Counts and means of the valid scores.
valid <- function(g) cases$score[trimws(cases$group) == g & !is.na(cases$score)]
stats <- cbind(
  N = vapply(groups, function(g) length(valid(g)), numeric(1)),
  Mean = vapply(groups, function(g) mean(valid(g)), numeric(1)))
rownames(stats) <- groups

vorn_start_procedure("Demo summary")
vorn_pivot_table(stats, "Score by group", caption = "Counts and means of score",
                 rows = "group", columns = "Statistics", format = c("Count", "Mean"),
                 title_note = paste(nrow(cases), "cases"))
vorn_end_procedure()

vorn_xpath_snapshot("demo")
table <- "//pivotTable[title='Score by group']"
cat("Caption:", vorn_xpath("demo", "string(caption)", context = table), "\n")
for (g in groups) {
  cells <- vorn_xpath("demo", sprintf("cell[at[@category='%s']]", g), context = table)
  cat(sprintf("  %-8s N = %s, mean = %s\n", g, cells[1], cells[2]))
}
vorn_xpath_remove("demo")
cat("Output page:", tryCatch(vorn_output_html(), vorn_error = function(e) "(none)"), "\n")
