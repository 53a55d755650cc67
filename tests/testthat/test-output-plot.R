# R plots in the output: drawn into PNG files in the engine's temporary
# folder and registered with the engine; the page shows every graphic at
# its place, from a copy in the folder beside it.

# An empty folder of that name in R's temporary folder, set as the engine's.
local_folder <- function(name) {
  folder <- file.path(tempdir(), name)
  unlink(folder, recursive = TRUE)
  dir.create(folder)
  vorn_set_temp_folder(folder)
  folder
}

# A PNG's width and height, from its header.
png_size <- function(path) {
  header <- readBin(path, "raw", 24L)
  c(readBin(header[17:20], "integer", size = 4L, endian = "big"),
    readBin(header[21:24], "integer", size = 4L, endian = "big"))
}

registered <- function() sub('^GetGraphic\\("(.*)"\\)$', "\\1", calls_of("GetGraphic"))

# The first group of `pattern` at each of its matches in `text`.
matches_of <- function(text, pattern) {
  found <- regmatches(text, gregexpr(pattern, text, perl = TRUE))[[1]]
  sub(pattern, "\\1", found, perl = TRUE)
}

test_that("code that draws, a recorded plot or a drawing object becomes pictures", {
  local_engine()
  folder <- local_folder("plots")
  journal_clear()
  drawn <- vorn_plot(plot(1:10), width = 300, height = 200)
  expect_identical(dirname(drawn), folder)
  expect_identical(png_size(drawn), c(300L, 200L))
  grDevices::pdf(NULL)
  grDevices::dev.control("enable")
  plot(1:3)
  recorded <- grDevices::recordPlot()
  grDevices::dev.off()
  replayed <- vorn_plot(recorded)
  # Every page is a picture of its own.
  pages <- vorn_plot({
    plot(1)
    plot(2)
  })
  expect_length(pages, 2L)
  # A visible object is printed, as the console would (ggplot2, lattice).
  registerS3method("print", "vorn_test_drawing", function(x, ...) plot(3), envir = globalenv())
  printed <- vorn_plot(structure(list(), class = "vorn_test_drawing"))
  # The reference engine takes a graphic's path.
  expect_identical(registered(), normalizePath(c(drawn, replayed, pages, printed)))
  expect_identical(engine("get graphics"), paste0(registered(), "\n", collapse = ""))
})

test_that("the graphic's text is what the engine profile says it names", {
  local_engine()
  folder <- local_folder("plots-text")
  old <- setwd(folder)
  on.exit(setwd(old), add = TRUE)
  # A folder named from the working directory, as a user may give it.
  vorn_set_temp_folder(".")
  places <- c(row = 0L, column = 1L, layer = 2L)
  for (text in list("path", "name", NULL)) {
    vorn_set_engine_profile(vorn_engine_profile("mine", graphic_text = text,
                                                dimension_places = places))
    journal_clear()
    file <- vorn_plot(plot(1))
    expect_identical(file, file.path(".", basename(file)))
    expected <- if (is.null(text)) file else if (text == "path") normalizePath(file) else basename(file)
    expect_identical(registered(), expected, label = format(text))
  }
  vorn_set_engine_profile(NULL)
  # Without a folder set, R's temporary folder.
  vorn:::remember_temp_folder(NULL)
  expect_identical(dirname(vorn_plot(plot(1))), tempdir())
})

test_that("no device is left open, whatever happens, and the user's stays current", {
  local_engine()
  local_folder("plots-devices")
  before <- grDevices::dev.list()
  expect_error(vorn_plot({
    plot(1)
    stop("in the plot code")
  }), "in the plot code")
  expect_identical(grDevices::dev.list(), before)
  grDevices::pdf(NULL)
  mine <- grDevices::dev.cur()
  on.exit(grDevices::dev.off(mine), add = TRUE)
  vorn_plot(plot(1))
  expect_identical(grDevices::dev.cur(), mine)
  journal_clear()
  # a call, the argument refused
  refused <- list(
    list(quote(vorn_plot()), "plot"),
    list(quote(vorn_plot(NULL)), "plot"),
    list(quote(vorn_plot(invisible(1))), "plot"),
    list(quote(vorn_plot(plot(1), width = 0)), "width"),
    list(quote(vorn_plot(plot(1), height = 2.5)), "height"),
    list(quote(vorn_plot(plot(1), res = -96)), "res"),
    list(quote(vorn_plot(plot(1), res = NA_real_)), "res"),
    list(quote(vorn_plot(plot(1), filename = "x.png")), "..."),
    list(quote(vorn_plot(plot(1), type = "none such")), "..."))
  for (case in refused) {
    err <- expect_error(eval(case[[1]]), class = "vorn_invalid_argument")
    expect_identical(err$argument, case[[2]], info = deparse(case[[1]]))
    expect_identical(grDevices::dev.list(), c(before, mine))
  }
  expect_match(conditionMessage(err), "^invalid argument \\(code 8012\\): `...` did not open")
  expect_identical(registered(), character())
})

test_that("the page shows each graphic at its place, from a copy beside it", {
  local_engine()
  folder <- local_folder("page-graphics")
  elsewhere <- tempfile(fileext = ".png")
  fourth <- vorn_plot(plot(4))
  file.copy(fourth, elsewhere)
  first <- vorn_plot(plot(1))
  vorn_start_procedure("P")
  vorn_text_block("Before", "text")
  second <- vorn_plot(plot(2))
  vorn_pivot_table(matrix(1:4, 2), "After")
  vorn_end_procedure()
  vorn_graphic(elsewhere)
  gone <- tempfile(fileext = ".png")
  file.copy(elsewhere, gone)
  vorn_graphic(gone)
  unlink(gone)
  page <- paste(readLines(vorn_output_html(), warn = FALSE), collapse = "\n")
  body <- sub(".*<main>", "", page)
  ids <- matches_of(body, "<(?:figure|section) class=\"[a-z-]+\" id=\"([^\"]+)\"")
  expect_identical(ids, c("g1", "g2", "p1", "p1-1", "g3", "p1-2", "g4", "g5"))
  links <- matches_of(page, "<a href=\"#([^\"]+)\"")
  expect_identical(links, c("g1", "g2", "p1", "p1-1", "g3", "p1-2", "g4", "g5"))
  sources <- matches_of(page, "<img src=\"([^\"]+)\"")
  expect_identical(sources, sprintf("vorn-output-files/graphic-%d.png", 1:4))
  # The copies hold the pictures as they were registered, and stay when
  # the pictures go.
  originals <- c(fourth, first, second, elsewhere)
  bytes <- lapply(originals, function(f) readBin(f, "raw", file.size(f)))
  unlink(originals)
  vorn_output_html()
  copies <- file.path(folder, sources)
  expect_identical(lapply(copies, function(f) readBin(f, "raw", file.size(f))), bytes)
  # A graphic gone before the page took it in is said to be missing.
  expect_match(page, sprintf("<p class=\"missing\">The graphic %s could not be read.</p>",
                             basename(gone)), fixed = TRUE)
})

# PNG's CRC-32 of raw bytes, bit by bit as the PNG specification states
# it (polynomial 0xEDB88320, reflected, starting from all ones and
# inverted at the end), in 32 logicals, lowest bit first: a computation of
# its own, not the package's table-driven one.  Four bytes, highest first.
bitwise_crc32 <- function(bytes) {
  polynomial <- rev(strsplit("11101101101110001000001100100000", "")[[1]]) == "1"
  crc <- rep(TRUE, 32L)
  for (byte in as.integer(bytes)) {
    crc[1:8] <- xor(crc[1:8], as.logical(bitwAnd(byte, 2L^(0:7))))
    for (k in 1:8) {
      low <- crc[1L]
      crc <- c(crc[-1L], FALSE)
      if (low) crc <- xor(crc, polynomial)
    }
  }
  crc <- !crc
  as.raw(vapply(4:1, function(k) sum(crc[(8L * k - 7L):(8L * k)] * 2^(0:7)), 0))
}

# The chunks of a PNG file: type, data and stored CRC of each.
png_chunks <- function(path) {
  bytes <- readBin(path, "raw", file.size(path))
  stopifnot(identical(bytes[1:8], as.raw(c(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a))))
  chunks <- list()
  at <- 9L
  while (at <= length(bytes)) {
    size <- sum(as.integer(bytes[at:(at + 3L)]) * 256^(3:0))
    chunks[[length(chunks) + 1L]] <- list(
      type = rawToChar(bytes[(at + 4L):(at + 7L)]),
      data = bytes[seq_len(size) + at + 7L],
      crc = bytes[(at + 8L + size):(at + 11L + size)])
    at <- at + 12L + size
  }
  chunks
}

test_that("the title's chunk is right after the header and its CRC holds over its type and data", {
  local_engine()
  local_folder("png-crc")
  expect_identical(bitwise_crc32(charToRaw("123456789")), as.raw(c(0xcb, 0xf4, 0x39, 0x26)))
  for (label in c("Given <label>", "Gr\u00f6\u00dfe \u20ac", strrep("long title ", 30))) {
    chunks <- png_chunks(vorn_plot(plot(1), label = label))
    expect_identical(vapply(chunks, `[[`, "", "type")[c(1:2, length(chunks))],
                     c("IHDR", "iTXt", "IEND"))
    title <- chunks[[2L]]
    expect_identical(title$data, c(charToRaw("Title"), as.raw(rep(0, 5)),
                                   charToRaw(enc2utf8(label))))
    expect_identical(title$crc, bitwise_crc32(c(charToRaw(title$type), title$data)),
                     info = label)
    # The header the device wrote holds still.
    expect_identical(chunks[[1L]]$crc, bitwise_crc32(c(charToRaw("IHDR"), chunks[[1L]]$data)))
  }
})

test_that("a graphic is labelled by the label given, else by its plot's title, else numbered", {
  local_engine()
  local_folder("page-labels")
  grDevices::pdf(NULL)
  grDevices::dev.control("enable")
  plot(1:3, main = "Recorded title")
  recorded <- grDevices::recordPlot()
  grDevices::dev.off()
  vorn_plot(plot(1:10, main = "Growth \u00fcber time"))
  vorn_plot(hist(c(1, 2, 2, 3)))
  vorn_plot(recorded)
  vorn_plot(plot(1:10), label = "Given <label>")
  vorn_plot(plot(1:10))
  # Pages of their own titles, the untitled one numbered; a label given
  # wins over a title, recycled over the pages.
  vorn_plot({
    plot(1, main = "First page")
    plot(2)
    plot(3, main = expression(alpha^2))
  })
  vorn_plot({
    plot(1, main = "Not shown")
    plot(2)
  }, label = c("Chosen one", "Chosen two"))
  vorn_plot(plot(1, main = "Not shown either"), label = "Chosen")
  registerS3method("print", "vorn_test_titled", function(x, ...) plot(3), envir = globalenv())
  vorn_plot(structure(list(labels = list(title = "Drawing object")), class = "vorn_test_titled"))
  page <- paste(readLines(vorn_output_html(), warn = FALSE, encoding = "UTF-8"), collapse = "\n")
  labels <- matches_of(page, "<figcaption>([^<]*)</figcaption>")
  expected <- c("Growth \u00fcber time", "Histogram of c(1, 2, 2, 3)", "Recorded title",
                "Given &lt;label&gt;", "Graphic 5", "First page", "Graphic 7", "alpha^2",
                "Chosen one", "Chosen two", "Chosen", "Drawing object")
  expect_identical(labels, expected)
  # The outline names them alike.
  expect_identical(matches_of(page, "<li class=\"graphic\"><a href=\"#g[0-9]+\">([^<]*)</a>"),
                   expected)
  # The title's chunk carries PNG's CRC-32, or readers refuse the file.
  expect_identical(vorn:::png_crc(charToRaw("123456789")), as.raw(c(0xcb, 0xf4, 0x39, 0x26)))
  expect_error(vorn_plot(plot(1), label = NA_character_), class = "vorn_invalid_argument")
  expect_error(vorn_plot(plot(1), label = 1), class = "vorn_invalid_argument")
})
