# The output page as headless Chromium renders it.  A test that needs the
# browser skips where it is not installed.

chromium_path <- function() {
  found <- Sys.which(c("chromium", "chromium-browser"))
  found <- found[nzchar(found)]
  if (length(found)) found[[1]] else NA_character_
}

skip_if_no_chromium <- function() {
  skip_if(is.na(chromium_path()), "chromium is not installed")
}

# The DOM of the page at `path` after it has loaded, as one text.  With
# `script`, JavaScript run at the page's load event, the page is copied
# beside itself (so that its relative paths still hold) with the script at
# its end; the script writes what it measured into the page.
render_page <- function(path, script = NULL, width = 1280, height = 900) {
  skip_if_no_chromium()
  if (!is.null(script)) {
    page <- paste(readLines(path, warn = FALSE, encoding = "UTF-8"), collapse = "\n")
    script <- sprintf("<script>window.addEventListener('load', function () {\n%s\n});</script>",
                      script)
    page <- sub("</body>", paste0(script, "</body>"), page, fixed = TRUE)
    path <- file.path(dirname(path), "measured.html")
    writeLines(page, path, useBytes = TRUE)
    on.exit(unlink(path), add = TRUE)
  }
  profile <- tempfile("chromium-profile")
  dir.create(profile)
  on.exit(unlink(profile, recursive = TRUE), add = TRUE)
  args <- c("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update",
            "--disable-sync", paste0("--user-data-dir=", profile),
            if (Sys.info()[["effective_user"]] == "root") "--no-sandbox",
            sprintf("--window-size=%d,%d", width, height),
            "--dump-dom", paste0("file://", normalizePath(path)))
  # The browser gets no preloaded libraries (a sanitizer run of R has some)
  # and a time limit, so that a browser that cannot start never hangs the
  # suite.
  dom <- suppressWarnings(system2(chromium_path(), args, stdout = TRUE, stderr = FALSE,
                                  env = "LD_PRELOAD=", timeout = 120))
  paste(dom, collapse = "\n")
}

# What a script wrote into <pre id="measured">, one line a measurement of
# fields separated by tabs, the first its name: a list of the other fields
# (texts) by name.
measured <- function(dom) {
  text <- regmatches(dom, regexpr("(?s)<pre id=\"measured\">.*?</pre>", dom, perl = TRUE))
  if (length(text) == 0L) stop("the page's script measured nothing")
  text <- sub("^<pre id=\"measured\">", "", sub("</pre>$", "", text))
  lines <- strsplit(text, "\n", fixed = TRUE)[[1]]
  lines <- lines[nzchar(lines)]
  fields <- strsplit(lines, "\t", fixed = TRUE)
  values <- lapply(fields, function(f) f[-1L])
  names(values) <- vapply(fields, `[[`, "", 1L)
  values
}
