# Writes a small dataset "demo" (id, group, score) and makes it active; the
# later steps read it.
demo <- data.frame(
  id = 1:12,
  group = rep(c("a", "b", "c"), length.out = 12),
  score = c(12.5, 7, 9.25, NA, 15, 3.5, 11, 8.75, 14, 6.5, 10, 13.25),
  stringsAsFactors = FALSE
)
vorn_data_step({
  vorn_create_dataset("demo", replace = TRUE)
  vorn_insert_variable("demo", "id", 0L)
  vorn_insert_variable("demo", "group", 8L)
  vorn_insert_variable("demo", "score", 0L)
  vorn_write_cases("demo", demo)
  vorn_set_active("demo")
})
cat("Wrote dataset \"demo\":", nrow(demo), "cases of",
    paste(vorn_dataset_variables("demo")$name, collapse = ", "), "\n")
