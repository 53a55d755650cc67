# The output page as a reader sees it, measured in headless Chromium from
# the rendered page: boxes and computed styles that a script in the page
# writes down after the page has loaded.

# Writes "name<TAB>value..." lines into <pre id="measured">.
measure_script <- r"--(
var lines = [];
function put() { lines.push(Array.prototype.slice.call(arguments).join('\t')); }
function box(e) { return e.getBoundingClientRect(); }
function table(title) {
  return Array.prototype.find.call(document.querySelectorAll('figure.pivot'), function (f) {
    var t = f.querySelector('.title');
    return t && t.firstChild.textContent === title;
  });
}
put('page', document.documentElement.scrollWidth, window.innerWidth);

// The caption's text: a rectangle per line, and its width.
var short = table('Short'), caption = short.querySelector('.caption');
var range = document.createRange();
range.selectNodeContents(caption);
put('caption', range.getClientRects().length, range.getBoundingClientRect().width,
    box(short.querySelector('table')).width, box(document.querySelector('main')).width);

// Each outline entry, and the heading of what its link leads to.
document.querySelectorAll('nav.outline a').forEach(function (a) {
  var target = document.getElementById(a.getAttribute('href').slice(1));
  var heading = target && target.querySelector(':scope > figcaption, :scope > h2, :scope > h3');
  put('link', a.textContent, heading ? heading.textContent : '');
});

// Each number of the table "Aligned": its column, its text (footnote
// markers left out), the x of its decimal point (the right of its last
// digit when it has none) and of its end.
table('Aligned').querySelectorAll('tbody td').forEach(function (td) {
  var walker = document.createTreeWalker(td, NodeFilter.SHOW_TEXT, { acceptNode: function (n) {
    return n.parentElement.closest('sup') ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT;
  }});
  var text = '', point = null, digit = null, end = null;
  while (walker.nextNode()) {
    var n = walker.currentNode;
    for (var i = 0; i < n.data.length; i++) {
      var r = document.createRange();
      r.setStart(n, i);
      r.setEnd(n, i + 1);
      var b = r.getBoundingClientRect();
      if (n.data[i] === '.' && point === null) point = b.left;
      if (/[0-9]/.test(n.data[i]) && point === null) digit = b.right;
      end = b.right;
      text += n.data[i];
    }
  }
  put('number', td.cellIndex, text, point === null ? digit : point, end);
});

// The footnotes of "Aligned", its table and what comes next.
var aligned = table('Aligned'), notes = aligned.querySelector('.footnotes');
var under = aligned.querySelector('table'), next = aligned.nextElementSibling;
put('footnotes', box(under).left, box(under).bottom, box(notes).left, box(notes).top,
    box(notes).bottom, box(next).top);

// The wide table in its box.
var wide = table('Wide'), scroller = wide.querySelector('.scroll');
put('wide', box(wide.querySelector('table')).width, scroller.clientWidth, scroller.scrollWidth,
    getComputedStyle(scroller).overflowX);

// The picture, loaded, between the tables it was drawn between.
document.querySelectorAll('figure.graphic img').forEach(function (img) {
  put('picture', img.getAttribute('src'), img.complete ? img.naturalWidth : 0,
      box(short).bottom, box(img).top, box(img).bottom, box(aligned).top);
});

var pre = document.createElement('pre');
pre.id = 'measured';
pre.textContent = lines.join('\n');
document.body.appendChild(pre);
)--"

test_that("the page reads well in a browser, from a folder moved elsewhere", {
  skip_if_no_chromium()
  local_engine()
  folder <- file.path(tempdir(), "page-read")
  unlink(folder, recursive = TRUE)
  dir.create(folder)
  vorn_set_temp_folder(folder)
  vorn_start_procedure("Reading")
  long <- paste("A caption far longer than its table is wide, which stays on one line",
                "as long as the page is wide enough for it")
  vorn_pivot_table(matrix(1:4, 2), "Short", caption = long)
  vorn_plot(plot(1:10), width = 300, height = 200)
  x <- cbind(General = c(1 / 3, 12, 1234.5, 7), Count = c(3, 40, 500, 6000),
             Mean = c(1.5, 22.25, 3, 4))
  notes <- matrix(NA_character_, 4, 3)
  notes[2, 1] <- "A note on a cell."
  vorn_pivot_table(x, "Aligned", format = c("GeneralStat", "Count", "Mean"), param = 0L,
                   notes = notes, title_note = "A note on the title.")
  vorn_text_block("Between", "text")
  vorn_pivot_table(matrix(seq_len(100) * 1000.5, 2), "Wide")
  vorn_end_procedure()
  vorn_output_html()
  # The folder goes elsewhere as a whole, without the pictures' sources.
  moved <- file.path(tempdir(), "page-read-moved")
  unlink(moved, recursive = TRUE)
  expect_true(file.rename(folder, moved))
  unlink(list.files(moved, "^vorn-plot-", full.names = TRUE))
  m <- measured(render_page(file.path(moved, "vorn-output.html"), measure_script))
  num <- function(name) as.numeric(m[[name]])

  # A page no wider than the window.
  expect_lte(num("page")[1], num("page")[2])
  # The caption: one line, wider than its table, within the page.
  caption <- num("caption")
  expect_identical(caption[1], 1)
  expect_gt(caption[2], caption[3])
  expect_lte(caption[2], caption[4])
  # Every outline entry leads to the item it names.
  links <- m[names(m) == "link"]
  expect_identical(vapply(unname(links), `[[`, "", 1L),
                   c("Reading", "Short", "Graphic 1", "Aligned", "Between", "Wide"))
  for (l in links) expect_true(startsWith(l[[2]], l[[1]]), label = l[[1]])
  # GeneralStat's numbers line up at the decimal point, the other formats'
  # at their right ends.
  numbers <- do.call(rbind, lapply(m[names(m) == "number"], function(f) {
    data.frame(column = as.integer(f[1]), text = f[2], point = as.numeric(f[3]),
               end = as.numeric(f[4]))
  }))
  spread <- function(v) diff(range(v))
  expect_identical(numbers$text, c("0.333333", "3", "1.50", "12", "40", "22.25",
                                   "1234.5", "500", "3.00", "7", "6000", "4.00"))
  general <- numbers[numbers$column == 1L, ]
  expect_lt(spread(general$point), 0.5)
  expect_gt(spread(general$end), 10)
  for (column in 2:3) expect_lt(spread(numbers$end[numbers$column == column]), 0.5)
  # The footnotes under their table, before what follows it.
  foot <- num("footnotes")
  expect_lt(abs(foot[3] - foot[1]), 1)
  expect_gte(foot[4], foot[2] - 0.5)
  expect_lt(foot[4] - foot[2], 20)
  expect_lte(foot[5], foot[6])
  # The wide table scrolls in its own box.
  wide <- m[["wide"]]
  expect_gt(as.numeric(wide[1]), as.numeric(wide[2]))
  expect_gt(as.numeric(wide[3]), as.numeric(wide[2]))
  expect_true(wide[4] %in% c("auto", "scroll"))
  # The picture comes from its copy in the folder, between its tables.
  picture <- m[["picture"]]
  expect_identical(picture[1], "vorn-output-files/graphic-1.png")
  expect_identical(as.numeric(picture[2]), 300)
  p <- as.numeric(picture[3:6])
  expect_true(p[1] <= p[2] && p[3] <= p[4])
})

test_that("with no folder set, the page goes into R's temporary folder of the session", {
  skip_if_no_engine()
  # The system's temporary folder, which every session shares, is `shared`
  # here; R's folder of the session lies within it.
  shared <- tempfile("shared")
  dir.create(shared)
  page_of <- function(home) {
    if (nzchar(home)) Sys.unsetenv("VORN_HOME")
    library(vorn)
    if (nzchar(home)) Sys.setenv(VORN_HOME = home)  # an engine found after loading
    vorn_start_procedure("P")
    vorn_end_procedure()
    page <- vorn_output_html()
    list(folder = normalizePath(dirname(page)), temp = normalizePath(tempdir()),
         shared = normalizePath(dirname(tempdir())),
         in_shared = file.exists(file.path(dirname(tempdir()), "vorn-output.html")))
  }
  for (home in c("", Sys.getenv("VORN_HOME"))) {
    r <- run_fresh(page_of, env = c(TMPDIR = shared), args = list(home = home))
    expect_identical(r$folder, r$temp)
    expect_identical(r$shared, normalizePath(shared))
    expect_false(r$in_shared)
  }
})

test_that("under a profile without the page, the refusal names the field output_page", {
  local_engine()
  for (profile in list(vorn_engine_profile("mine"), vorn_contract_profile())) {
    old <- vorn_set_engine_profile(profile)
    err <- expect_error(vorn_output_html(), class = "vorn_invalid_argument")
    vorn_set_engine_profile(old)
    expect_match(conditionMessage(err), sprintf(
      "engine profile in use (\"%s\") says that the engine in use writes none (its field output_page is FALSE)",
      profile$name), fixed = TRUE)
    expect_match(conditionMessage(err), "output_page = TRUE", fixed = TRUE)
  }
  # The same engine under a profile that says it writes the page.
  old <- vorn_set_engine_profile(vorn_engine_profile("mine", output_page = TRUE))
  on.exit(vorn_set_engine_profile(old))
  expect_true(file.exists(vorn_output_html()))
})

test_that("a folder the user set is kept when the engine is found only after loading", {
  skip_if_no_engine()
  r <- run_fresh(function(home) {
    Sys.unsetenv("VORN_HOME")
    library(vorn)
    Sys.setenv(VORN_HOME = home)  # the engine found after loading
    mine <- file.path(tempdir(), "mine")
    dir.create(mine)
    vorn_set_temp_folder(mine)
    vorn_start_procedure("P")
    vorn_end_procedure()
    vorn_plot(plot(1))
    list(mine = normalizePath(mine), page = normalizePath(dirname(vorn_output_html())),
         engine = normalizePath(vorn:::reference_control("get temp-folder")))
  }, args = list(home = Sys.getenv("VORN_HOME")))
  expect_identical(r$page, r$mine)
  expect_identical(r$engine, r$mine)
})
