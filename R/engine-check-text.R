# The check of the engine's texts: a text beyond ASCII written as a label
# of the scratch dataset and read back, and, since a round trip through the
# package's own conversion comes back alike under any code page that holds
# the text, the same text as the engine's own conversion (vorn_transcode)
# reads the bytes it was handed: with a wrong code page the engine reads
# other characters.

check_engine_texts <- function(run) {
  check <- "code page"
  unicode <- identical(run$unicode, TRUE)
  page <- if (unicode) NULL else engine_code_page()
  if (!unicode && is.null(page)) {
    return(skip(run, check, paste(
      "the engine is not in Unicode mode, and neither the profile's code_page nor the",
      "engine's runtime locale names its code page, so texts pass as their bytes")))
  }
  text <- if (unicode) beyond_ascii_sample else code_page_sample(page)
  if (!nzchar(text)) {
    return(skip(run, check, sprintf("the code page %s holds no text beyond ASCII that was tried",
                                    page)))
  }
  back <- attempt(run, check, {
    vorn_data_step(vorn_set_variable_label(run$scratch, "MvText", text))
    d <- vorn_dictionary()
    d$label[match("MvText", d$name)]
  }, "writing a label beyond ASCII")
  if (is.null(back)) return()
  where <- if (unicode) "in Unicode mode" else sprintf("in the code page %s", page)
  if (!identical(back, text) || !validEnc(back)) {
    return(fail(run, check, sprintf("wrote the label %s %s; read back %s", shown_text(text),
                                    where, shown_text(back))))
  }
  bytes <- if (unicode) enc2utf8(text) else texts_in_code_page(text, page)
  # An engine whose conversion takes no plain text cannot confirm; one that
  # takes it but refuses these bytes does not hold them as text.
  plain <- tryCatch(vorn_transcode("abc"), vorn_error = function(e) e)
  if (!identical(plain, "abc")) {
    return(pass(run, check, sprintf(paste(
      "the label %s read back identical %s; the engine's own conversion (vorn_transcode)",
      "does not give back a plain text, so whether that is the engine's encoding is not",
      "confirmed"), shown_text(text), where)))
  }
  engine_reads <- tryCatch(vorn_transcode(bytes), vorn_error = function(e) e)
  if (inherits(engine_reads, "condition")) {
    return(fail(run, check, sprintf(paste(
      "the label %s read back identical %s, but the engine's own conversion refuses those",
      "bytes (%s): the engine's code page is another one (set the profile's code_page)"),
      shown_text(text), where, conditionMessage(engine_reads))))
  }
  if (!identical(engine_reads, text)) {
    return(fail(run, check, sprintf(paste(
      "the label %s read back identical %s, but the engine reads those bytes as %s:",
      "the engine's code page is another one (set the profile's code_page)"),
      shown_text(text), where, shown_text(engine_reads))))
  }
  pass(run, check, sprintf(paste(
    "the label %s read back identical %s, and the engine's own conversion reads it alike"),
    shown_text(text), where))
}

# Letters of three scripts: the text of the check in Unicode mode.
beyond_ascii_sample <- "caf\u00e9 \u0141\u00f3d\u017a \u65e5\u672c"

# The characters of the single bytes 0x80 to 0xFF that `page` holds, each
# as its own character: so that two code pages that differ anywhere in
# that range read the text differently.  A code page of more bytes a
# character (UTF-8, say) holds none of them alone: then the letters of
# beyond_ascii_sample that it holds, whose bytes another code page reads
# as other characters.
code_page_sample <- function(page) {
  bytes <- lapply(as.raw(0x80:0xff), function(b) rawToChar(b))
  chars <- vapply(bytes, function(b) {
    char <- iconv(b, page, "UTF-8")
    back <- if (is.na(char)) NA else iconv(char, "UTF-8", page)
    if (is.na(back) || !identical(charToRaw(back), charToRaw(b)) ||
        grepl("[[:cntrl:]]", char)) "" else char
  }, "")
  sample <- paste(chars, collapse = "")
  if (nzchar(sample)) return(sample)
  letters <- strsplit(beyond_ascii_sample, "")[[1L]]
  held <- nchar(letters, "bytes") > 1L & !is.na(iconv(letters, "UTF-8", page))
  paste(letters[held], collapse = "")
}
