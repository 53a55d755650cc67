test_that("settings forward their arguments and codes", {
  local_engine()
  engine("set width 132")
  cases <- list(
    list(call = quote(vc("ext_SetOutputLanguage", "German", err = 0L)),
         err = 0L, journal = 'SetOutputLanguage("German", &)'),
    list(call = quote(vc("ext_SetOutputLanguage", "Klingon", err = 0L)),
         err = 3L, journal = 'SetOutputLanguage("Klingon", &)'),
    list(call = quote(vc("ext_SetRTempFolderToVORN", tempdir(), err = 0L)),
         err = 0L, journal = sprintf('SetRTempFolderToVORN("%s")', tempdir())),
    list(call = quote(vc("ext_SetRTempFolderToVORN", "/no/such/folder", err = 0L)),
         err = 4L, journal = 'SetRTempFolderToVORN("/no/such/folder")'),
    list(call = quote(vc("ext_GetGraphic", "/no/such.png", err = 0L)),
         err = 5L, journal = 'GetGraphic("/no/such.png")'),
    list(call = quote(vc("ext_SetRecordBrowserOutput", "rb", 3L, err = 0L)),
         err = 0L, journal = 'SetRecordBrowserOutput("rb", 1)'),
    list(call = quote(vc("ext_SetRecordBrowserOutput", "rb", 0L, err = 0L)),
         err = 0L, journal = 'SetRecordBrowserOutput("rb", 0)'),
    list(call = quote(vc("ext_SetRecordBrowserOutput", "rb", NA_integer_, err = 0L, NAOK = TRUE)),
         err = 0L, journal = 'SetRecordBrowserOutput("rb", 1)'))
  for (case in cases) {
    journal_clear()
    r <- eval(case$call)
    expect_identical(r$err, case$err, info = case$journal)
    expect_identical(journal(), case$journal)
  }
  expect_identical(engine("get language"), "German")
})

test_that("text outputs follow the string-output rule", {
  local_engine()
  expect_identical(vc("ext_GetOutputLanguage", l = "keep", err = 0L)$l, "English")
  expect_identical(vc("ext_TransCode", out = "keep", "abc", err = 0L)$out, "abc")
  expect_identical(vc("ext_GetVORNLocale", l = "keep", err = 0L)$l, "en_US")
  expect_identical(vc("ext_GetVornOutputWidth", w = 0L, err = 0L)$w, 80L)
  # A failing backend empties the text of the rule's outputs ...
  engine("fail GetOutputLanguage 21 keep")
  engine("fail TransCode 22")
  expect_identical(vc("ext_GetOutputLanguage", l = "keep", err = 0L)[c("l", "err")],
                   list(l = "", err = 21L))
  expect_identical(vc("ext_TransCode", out = "keep", "abc", err = 0L)[c("out", "err")],
                   list(out = "", err = 22L))
  # ... while locale and width keep what the backend returned.
  engine("fail GetVORNLocale 23 keep")
  engine("fail GetVornOutputWidth 24 keep")
  expect_identical(vc("ext_GetVORNLocale", l = "keep", err = 0L)[c("l", "err")],
                   list(l = "en_US", err = 23L))
  expect_identical(vc("ext_GetVornOutputWidth", w = 0L, err = 0L)[c("w", "err")],
                   list(w = 80L, err = 24L))
})

test_that("TransCode converts the engine's code page to UTF-8", {
  local_engine()
  engine("set utf8 0")
  latin1 <- rawToChar(as.raw(c(0x63, 0x61, 0x66, 0xe9)))  # "café" in WINDOWS-1252
  r <- vc("ext_TransCode", out = "", latin1, err = 0L)
  expect_identical(r$err, 0L)
  expect_identical(charToRaw(r$out), charToRaw(enc2utf8("caf\u00e9")))
  engine("set utf8 1")
  r <- vc("ext_TransCode", out = "", latin1, err = 0L)  # not UTF-8
  expect_identical(r[c("out", "err")], list(out = "", err = 6L))
})

test_that("IsUTF8mode reports the backend's value unchanged", {
  local_engine()
  expect_identical(vc("ext_IsUTF8mode", 7L)[[1]], 1L)
  engine("set utf8 0")
  expect_identical(vc("ext_IsUTF8mode", 7L)[[1]], 0L)
  engine("fail IsUTF8mode 5")
  expect_identical(vc("ext_IsUTF8mode", 7L)[[1]], 5L)
})

test_that("SetCLocale applies the runtime locale and releases its text", {
  local_engine()
  # setlocale acts on every category of the whole process.
  categories <- c("LC_CTYPE", "LC_COLLATE", "LC_TIME", "LC_MONETARY",
                  "LC_MESSAGES", "LC_PAPER", "LC_MEASUREMENT")
  old <- vapply(categories, Sys.getlocale, "")
  on.exit(for (k in categories) Sys.setlocale(k, old[[k]]), add = TRUE)
  Sys.setlocale("LC_COLLATE", "C.UTF-8")
  engine("set clocale C")
  expect_identical(vc("ext_SetCLocale", err = 7L)$err, 0L)
  expect_identical(Sys.getlocale("LC_COLLATE"), "C")
  expect_identical(journal(), c("GetCLocale(&)", "FreeString(&)"))

  # No text: no setlocale, FreeString with null, the backend's code.
  Sys.setlocale("LC_COLLATE", "C.UTF-8")
  engine("set clocale none")
  engine("fail GetCLocale 31 keep")
  journal_clear()
  expect_identical(vc("ext_SetCLocale", err = 7L)$err, 31L)
  expect_identical(Sys.getlocale("LC_COLLATE"), "C.UTF-8")
  expect_identical(journal(), c("GetCLocale(&)", "FreeString(NULL)"))

  # A name the runtime refuses changes nothing and is not reported.
  engine("fail clear")
  engine("set clocale xx_NOWHERE.none")
  expect_identical(vc("ext_SetCLocale", err = 7L)$err, 0L)
  expect_identical(Sys.getlocale("LC_COLLATE"), "C.UTF-8")
  expect_account_clean()
})

test_that("GetCLocale hands R the backend's text and gives the backend its copy back", {
  local_engine()
  engine("set clocale de_DE.UTF-8")
  expect_identical(vc("ext_GetCLocale", l = "keep", err = 0L)[c("l", "err")],
                   list(l = "de_DE.UTF-8", err = 0L))
  expect_identical(journal(), c("GetCLocale(&)", "FreeString(&)"))
  engine("set clocale none")
  engine("fail GetCLocale 9 keep")
  expect_identical(vc("ext_GetCLocale", l = "keep", err = 0L)[c("l", "err")],
                   list(l = "keep", err = 9L))
  expect_account_clean()
})

test_that("file handles come back as a text list", {
  local_engine()
  fh <- function() {
    errv <- 0L
    list(result = vcall("ext_GetFileHandles", errv), errv = errv)
  }
  expect_identical(fh(), list(result = "0", errv = 0L))
  engine("handle add DATA")
  engine(sprintf('handle add "caf\u00e9"'))
  gctorture(TRUE)
  r <- fh()
  gctorture(FALSE)
  expect_identical(r, list(result = c("DATA", "caf\u00e9", "0"), errv = 0L))
  expect_identical(Encoding(r$result[2]), "UTF-8")
  engine("set utf8 0")
  expect_identical(Encoding(fh()$result[2]), "unknown")
  engine("fail GetFileHandles 12 keep")
  expect_identical(fh(), list(result = c("", "", "12"), errv = 12L))
  engine("fail GetFileHandles 13")
  expect_identical(fh(), list(result = "13", errv = 13L))
  expect_length(calls_of("RemoveStringList"), 5)
  expect_account_clean()
})

test_that("the R functions wrap the settings and signal codes as conditions", {
  local_engine()
  expect_true(vorn_unicode())
  vorn_set_output_language("French")
  expect_identical(vorn_output_language(), "French")
  err <- tryCatch(vorn_set_output_language("Klingon"), vorn_error = function(e) e)
  expect_identical(err$code, 3L)
  expect_identical(vorn_file_handles(), character())
  expect_identical(vorn_set_temp_folder(), TRUE)
  expect_identical(engine("get temp-folder"), tempdir())
})

test_that("an R error while the result is built still gives the list back", {
  skip_if_no_engine()
  r <- run_fresh(function(engine_path) {
    library(vorn)
    engine <- vorn:::reference_control
    engine("journal on")
    engine("handle add h 2000000")
    engine("journal clear")
    # Cap the vector heap and fill it so that the result's 16 MB find no
    # room, but 8 MB are left for what R needs on the way.
    g <- gc()
    limit <- mem.maxVSize(ceiling(g[2, 4]) + 1)
    ballast <- numeric(floor((limit - g[2, 2] - 8) * 1024^2 / 8))
    error <- tryCatch({
      .Call("ext_GetFileHandles", 0L, PACKAGE = "RInvokeVorn")
      "no error"
    }, error = function(e) conditionMessage(e))
    rm(ballast)
    mem.maxVSize(Inf)
    list(error = error, journal = engine("journal"), account = engine("account"))
  }, args = list(engine_path = engine_path()),
  env = c(VORN_HOME = Sys.getenv("VORN_HOME")))
  expect_match(r$error, "vector memory exhausted")
  expect_match(r$journal, "RemoveStringList(&)", fixed = TRUE)
  expect_match(r$account, "^outstanding 0\nbad 0\n")
})
