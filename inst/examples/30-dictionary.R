# The dictionary of the active dataset.
cat("\nDictionary of the active dataset:\n")
print(vorn_dictionary())
