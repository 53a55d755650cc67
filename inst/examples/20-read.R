# Read the active dataset back into R.
cases <- vorn_read_cases()
cat("Cases of the active dataset:", vorn_case_count(), "\n")
print(cases)
