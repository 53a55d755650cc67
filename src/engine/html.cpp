// The output document as an HTML page a browser can open: an outline whose
// entries link to their items, then the procedures with their pivot tables
// (title and caption, formatted cells, footnotes), text blocks, posted text
// and graphics.  Each graphic is copied into a folder beside the page and
// shown from there by a relative path, so the page's folder can be moved
// or sent as a whole.  The page is written at the end of every procedure,
// at every posted text, and by the "output html" command.

#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine.h"
#include "output_model.h"

namespace vornref::output {
namespace {

std::string escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string sup(const Notes& notes) {
  std::string out;
  for (int n : notes) out += "<sup class=\"fn\">" + marker(n) + "</sup>";
  return out;
}

// ---------------------------------------------------------------------------
// Anchors: a procedure is "p" and its place among the document's nodes, an
// item of it that and the item's place, a graphic "g" and its number.

std::string procedure_id(std::size_t node) { return "p" + std::to_string(node + 1); }

std::string item_id(std::size_t node, std::size_t child) {
  return procedure_id(node) + "-" + std::to_string(child + 1);
}

std::string graphic_id(std::size_t g) { return "g" + std::to_string(g + 1); }

// ---------------------------------------------------------------------------
// Graphics.

// The copy's file name: the number, and the source's extension when it is
// a plain one, else one from the picture's first bytes.
std::string graphic_file(std::size_t g) {
  const Graphic& graphic = document().graphics[g];
  const std::string& source = graphic.source;
  std::string ext;
  const std::size_t dot = source.find_last_of('.');
  const std::size_t slash = source.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      source.size() - dot <= 6) {
    ext = source.substr(dot);
    for (std::size_t i = 1; i < ext.size(); ++i) {
      const char c = ext[i];
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
        ext.clear();
        break;
      }
    }
    if (ext.size() < 2) ext.clear();
  }
  const std::string& b = graphic.bytes;
  if (ext.empty()) {
    if (b.compare(0, 4, "\x89PNG") == 0) ext = ".png";
    else if (b.compare(0, 3, "\xff\xd8\xff") == 0) ext = ".jpg";
    else if (b.compare(0, 4, "GIF8") == 0) ext = ".gif";
    else if (b.find("<svg") != std::string::npos) ext = ".svg";
  }
  return "graphic-" + std::to_string(g + 1) + ext;
}

std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A picture's own title where it has one, else its number.
std::string graphic_label(std::size_t g) {
  const Graphic& graphic = document().graphics[g];
  return graphic.title.empty() ? "Graphic " + std::to_string(g + 1) : graphic.title;
}

void render_graphic(std::string& out, std::size_t g) {
  const Graphic& graphic = document().graphics[g];
  const std::string name = escape(base_name(graphic.source));
  out += "<figure class=\"graphic\" id=\"" + graphic_id(g) + "\">";
  if (graphic.read) {
    out += "<img src=\"" + std::string(graphics_folder_name()) + "/" + graphic_file(g) +
           "\" alt=\"" + escape(graphic_label(g)) + " (" + name + ")\">";
  } else {
    out += "<p class=\"missing\">The graphic " + name + " could not be read.</p>";
  }
  out += "<figcaption>" + escape(graphic_label(g)) + "</figcaption></figure>\n";
}

// The graphics taken in before item `before` of the procedure at node
// `procedure` (-1: of the document); `last` takes those at its end too.
template <typename Each>
void graphics_at(int procedure, std::size_t before, bool last, Each each) {
  const auto& graphics = document().graphics;
  for (std::size_t g = 0; g < graphics.size(); ++g) {
    if (graphics[g].procedure == procedure &&
        (graphics[g].before == before || (last && graphics[g].before > before))) {
      each(g);
    }
  }
}

// Writes `bytes` to `path` unless the file holds them already.
bool write_copy(const std::string& path, const std::string& bytes) {
  std::string held;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    std::size_t n = 0;
    while (held.size() <= bytes.size() && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
      held.append(buffer, n);
    }
    std::fclose(f);
    if (held == bytes) return true;
  }
  const std::string partial = path + ".part";
  std::FILE* f = std::fopen(partial.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !written) {
    std::remove(partial.c_str());
    return false;
  }
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

// A new folder; 0 on success.
int make_folder(const std::string& folder) {
#ifdef _WIN32
  return _mkdir(folder.c_str());
#else
  return mkdir(folder.c_str(), 0777);
#endif
}

// The copies of the graphics in the folder beside the page at `page`.
bool write_graphics(const std::string& page) {
  const auto& graphics = document().graphics;
  if (graphics.empty()) return true;
  const std::string folder =
      page.substr(0, page.find_last_of('/') + 1) + graphics_folder_name();
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 && make_folder(folder) != 0) return false;
  bool ok = true;
  for (std::size_t g = 0; g < graphics.size(); ++g) {
    if (graphics[g].read) ok = write_copy(folder + "/" + graphic_file(g), graphics[g].bytes) && ok;
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Pivot tables.

// The dimensions of one place, outermost first (position, then creation).
std::vector<int> dims_of(const Table& t, int place) {
  std::vector<int> dims;
  for (std::size_t i = 0; i < t.dimensions.size(); ++i) {
    if (t.dimensions[i].place == place && !t.dimensions[i].categories.empty()) {
      dims.push_back(static_cast<int>(i));
    }
  }
  std::stable_sort(dims.begin(), dims.end(), [&](int a, int b) {
    return t.dimensions[a].position < t.dimensions[b].position;
  });
  return dims;
}

// Every combination of one category per dimension, the last varying fastest.
std::vector<std::vector<int>> tuples(const Table& t, const std::vector<int>& dims) {
  std::vector<std::vector<int>> out(1);
  for (int d : dims) {
    std::vector<std::vector<int>> next;
    for (const auto& prefix : out) {
      for (std::size_t c = 0; c < t.dimensions[d].categories.size(); ++c) {
        next.push_back(prefix);
        next.back().push_back(static_cast<int>(c));
      }
    }
    out = std::move(next);
  }
  return out;
}

std::string label(const Table& t, int d, int c) {
  const Dimension& dim = t.dimensions[d];
  if (dim.hide_labels) return "";
  const Category& cat = dim.categories[c];
  return escape(cat.label) + sup(cat.notes);
}

std::string dim_name(const Dimension& d) {
  return d.hide_name ? "" : escape(d.name) + sup(d.notes);
}

// GeneralStat shows each number with the decimals it needs, so its numbers
// line up at the decimal point; the other formats have fixed decimals, and
// right-aligned they line up as well.
bool decimal_aligned(const Cell& c) { return c.kind == "number" && c.format == "GeneralStat"; }

// Where a decimal-aligned number splits: at its decimal point, else at its
// exponent, else after it.
std::size_t decimal_split(const std::string& text) {
  const std::size_t at = text.find_first_of(".e");
  return at == std::string::npos ? text.size() : at;
}

// Where a table's dimensions go: the row, column and layer dimensions
// (outermost first), every combination of row, column and layer
// categories, the number of columns, the style of the data cells and, per
// column, the widest part after the decimal point of its decimal-aligned
// numbers.
struct Layout {
  std::vector<int> rows, cols, layers;
  std::vector<std::vector<int>> row_tuples, col_tuples, layer_tuples;
  int width = 0;
  std::string data_style;
  std::vector<std::size_t> fraction;
};

// The cell at the row, column and layer categories given, or null.
const Cell* cell_at(const Table& t, const Layout& l, const std::vector<int>& rt,
                    const std::vector<int>& ct, const std::vector<int>& lt) {
  std::vector<int> address(t.dimensions.size(), -1);
  for (std::size_t i = 0; i < l.rows.size(); ++i) address[l.rows[i]] = rt[i];
  for (std::size_t i = 0; i < l.cols.size(); ++i) address[l.cols[i]] = ct[i];
  for (std::size_t i = 0; i < l.layers.size(); ++i) address[l.layers[i]] = lt[i];
  auto it = t.cells.find(address);
  return it == t.cells.end() ? nullptr : &it->second;
}

Layout layout_of(const Table& t) {
  Layout l;
  l.rows = dims_of(t, kRow);
  l.cols = dims_of(t, kColumn);
  l.layers = dims_of(t, kLayer);
  l.row_tuples = tuples(t, l.rows);
  l.col_tuples = tuples(t, l.cols);
  l.layer_tuples = tuples(t, l.layers);
  l.width = static_cast<int>(l.rows.size() + l.col_tuples.size());
  std::string style;
  if (t.min_width >= 0) style += "min-width:" + std::to_string(t.min_width) + "ch;";
  if (t.max_width >= 0) style += "max-width:" + std::to_string(t.max_width) + "ch;";
  if (!style.empty()) l.data_style = " style=\"" + style + "\"";
  l.fraction.assign(l.col_tuples.size(), 0);
  for (std::size_t c = 0; c < l.col_tuples.size(); ++c) {
    for (const auto& lt : l.layer_tuples) {
      for (const auto& rt : l.row_tuples) {
        const Cell* cell = cell_at(t, l, rt, l.col_tuples[c], lt);
        if (cell != nullptr && decimal_aligned(*cell)) {
          l.fraction[c] =
              std::max(l.fraction[c], cell->text.size() - decimal_split(cell->text));
        }
      }
    }
  }
  return l;
}

// The title (unless hidden) and the caption under it, outside the table so
// that they take the page's width rather than the table's.
void render_caption(std::string& out, const Table& t) {
  if (t.title_hidden && t.caption.empty()) return;
  out += "<figcaption>";
  if (!t.title_hidden) {
    out += "<span class=\"title\">" + escape(t.title) + sup(t.title_notes) + "</span>";
  }
  if (!t.caption.empty()) {
    out += "<span class=\"caption\">" + escape(t.caption) + "</span>";
  }
  out += "</figcaption>\n";
}

// One header row per column dimension (after a row with its name unless
// hidden); the last one also names the row dimensions.
void render_column_headers(std::string& out, const Table& t, const Layout& l) {
  out += "<thead>\n";
  for (std::size_t level = 0; level < l.cols.size(); ++level) {
    const Dimension& d = t.dimensions[l.cols[level]];
    if (!d.hide_name) {
      out += "<tr>";
      for (std::size_t r = 0; r < l.rows.size(); ++r) out += "<td class=\"corner\"></td>";
      out += "<th class=\"dim\" scope=\"colgroup\" colspan=\"" +
             std::to_string(l.col_tuples.size()) + "\">" + dim_name(d) + "</th></tr>\n";
    }
    out += "<tr>";
    for (std::size_t r = 0; r < l.rows.size(); ++r) {
      out += level + 1 == l.cols.size()
                 ? "<th class=\"dim\">" + dim_name(t.dimensions[l.rows[r]]) + "</th>"
                 : "<td class=\"corner\"></td>";
    }
    for (const auto& ct : l.col_tuples) {
      out += "<th scope=\"col\">" + label(t, l.cols[level], ct[level]) + "</th>";
    }
    out += "</tr>\n";
  }
  out += "</thead>\n";
}

// A data cell.  A number's footnote markers stand beside it without taking
// room, so that they do not move it out of line with the numbers above and
// below.
void render_cell(std::string& out, const Layout& l, const Cell* cell, std::size_t column) {
  if (cell == nullptr) {
    out += "<td" + l.data_style + "></td>";
    return;
  }
  const std::string notes =
      cell->notes.empty() ? "" : "<span class=\"fns\">" + sup(cell->notes) + "</span>";
  if (cell->kind != "number") {
    out += "<td class=\"text\"" + l.data_style + ">" + escape(cell->text) + notes + "</td>";
    return;
  }
  out += "<td class=\"num" + std::string(decimal_aligned(*cell) ? " dec" : "") +
         "\" data-format=\"" + escape(cell->format) + "\"" + l.data_style + ">";
  if (decimal_aligned(*cell)) {
    const std::size_t split = decimal_split(cell->text);
    out += "<span class=\"i\">" + escape(cell->text.substr(0, split)) +
           "</span><span class=\"f\" style=\"width:" + std::to_string(l.fraction[column]) +
           "ch\">" + escape(cell->text.substr(split)) + "</span>";
  } else {
    out += escape(cell->text);
  }
  out += notes + "</td>";
}

// One layer (a combination of layer categories): its heading rows, then a
// row per combination of row categories.
void render_layer(std::string& out, const Table& t, const Layout& l,
                  const std::vector<int>& lt) {
  out += "<tbody>\n";
  for (std::size_t i = 0; i < l.layers.size(); ++i) {
    out += "<tr class=\"layer\"><th colspan=\"" + std::to_string(l.width) + "\">" +
           dim_name(t.dimensions[l.layers[i]]) + ": " + label(t, l.layers[i], lt[i]) +
           "</th></tr>\n";
  }
  for (const auto& rt : l.row_tuples) {
    out += "<tr>";
    for (std::size_t r = 0; r < l.rows.size(); ++r) {
      out += "<th scope=\"row\">" + label(t, l.rows[r], rt[r]) + "</th>";
    }
    for (std::size_t c = 0; c < l.col_tuples.size(); ++c) {
      render_cell(out, l, cell_at(t, l, rt, l.col_tuples[c], lt), c);
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n";
}

void render_footnotes(std::string& out, const Table& t) {
  if (t.footnotes.empty()) return;
  out += "<div class=\"footnotes\">";
  for (std::size_t i = 0; i < t.footnotes.size(); ++i) {
    out += "<p class=\"footnote\"><sup>" + marker(static_cast<int>(i)) + "</sup> " +
           escape(t.footnotes[i]) + "</p>";
  }
  out += "</div>\n";
}

// A table in its figure: the caption, the table in a box of its own that
// scrolls when the table is wider than the page, the footnotes under it.
void render_table(std::string& out, const Table& t, const std::string& id) {
  const Layout l = layout_of(t);
  out += "<figure class=\"pivot\" id=\"" + id + "\" data-subtype=\"" + escape(t.subtype) +
         "\">\n";
  render_caption(out, t);
  out += "<div class=\"scroll\"><table class=\"pivot\">\n";
  render_column_headers(out, t, l);
  for (const auto& lt : l.layer_tuples) render_layer(out, t, l, lt);
  out += "</table></div>\n";
  render_footnotes(out, t);
  out += "</figure>\n";
}

void render_item(std::string& out, const Node& n, const std::string& id) {
  switch (n.kind) {
    case Node::kProcedure:
      break;
    case Node::kTable:
      render_table(out, n.table, id);
      break;
    case Node::kTextBlock:
      out += "<section class=\"text-block\" id=\"" + id + "\">";
      for (int i = 0; i < n.block.skip; ++i) out += "<br>";
      out += "<h3>" + escape(n.block.name) + "</h3><pre>" + escape(n.block.text) +
             "</pre></section>\n";
      break;
    case Node::kPosted:
      out += "<pre class=\"posted\">" + escape(n.posted) + "</pre>\n";
      break;
  }
}

void render_procedure(std::string& out, const Node& n, std::size_t node) {
  const int p = static_cast<int>(node);
  out += "<section class=\"procedure\" id=\"" + procedure_id(node) + "\">\n<h2>" +
         escape(n.name) + "</h2>\n";
  for (std::size_t c = 0; c < n.children.size(); ++c) {
    graphics_at(p, c, false, [&](std::size_t g) { render_graphic(out, g); });
    render_item(out, n.children[c], item_id(node, c));
  }
  graphics_at(p, n.children.size(), true, [&](std::size_t g) { render_graphic(out, g); });
  out += "</section>\n";
}

void render_body(std::string& out) {
  const auto& nodes = document().nodes;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    graphics_at(-1, i, false, [&](std::size_t g) { render_graphic(out, g); });
    if (nodes[i].kind == Node::kProcedure) render_procedure(out, nodes[i], i);
    else render_item(out, nodes[i], "");
  }
  graphics_at(-1, nodes.size(), true, [&](std::size_t g) { render_graphic(out, g); });
}

std::string link(const std::string& id, const std::string& text) {
  return "<a href=\"#" + id + "\">" + text + "</a>";
}

// The outline: procedures with their tables, text blocks and graphics, and
// the graphics between procedures, each entry a link to its item.  Empty
// when the document has none of them.
std::string outline() {
  std::string out;
  const auto& nodes = document().nodes;
  auto graphic_entry = [&](std::size_t g) {
    out += "<li class=\"graphic\">" + link(graphic_id(g), escape(graphic_label(g))) + "</li>";
  };
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    graphics_at(-1, i, false, graphic_entry);
    const Node& n = nodes[i];
    if (n.kind != Node::kProcedure) continue;
    const int p = static_cast<int>(i);
    out += "<li>" + link(procedure_id(i), escape(n.name)) + "<ul>";
    for (std::size_t c = 0; c < n.children.size(); ++c) {
      graphics_at(p, c, false, graphic_entry);
      const Node& item = n.children[c];
      if (item.kind == Node::kTable && !item.table.hide_from_outline) {
        const Table& t = item.table;
        out += "<li>" + link(item_id(i, c), escape(t.outline.empty() ? t.title : t.outline)) +
               sup(t.outline_notes) + "</li>";
      } else if (item.kind == Node::kTextBlock) {
        const TextBlock& b = item.block;
        out += "<li>" + link(item_id(i, c), escape(b.outline.empty() ? b.name : b.outline)) +
               "</li>";
      }
    }
    graphics_at(p, n.children.size(), true, graphic_entry);
    out += "</ul></li>\n";
  }
  graphics_at(-1, nodes.size(), true, graphic_entry);
  if (out.empty()) return out;
  return "<nav class=\"outline\" aria-label=\"Outline\"><h2>Outline</h2><ul>\n" + out +
         "</ul></nav>\n";
}

// With an outline the page has two columns, the outline on the left kept
// in view; the output's column may shrink below its content's width, so
// that a wide table or text scrolls in its own box instead of widening the
// page.  Numbers take figures of one width, so that they line up.
const char kStyle[] =
    "body{margin:0;font:15px/1.45 system-ui,-apple-system,'Segoe UI',Roboto,"
    "'Helvetica Neue',Arial,sans-serif;color:#1f2328;background:#fff}"
    "body.with-outline{display:grid;grid-template-columns:minmax(10em,16em) minmax(0,1fr)}"
    "main{padding:1em 2em 3em;min-width:0}"
    "h1{font-size:1.5em;margin:.2em 0 .8em}"
    "nav.outline{position:sticky;top:0;align-self:start;max-height:100vh;overflow:auto;"
    "box-sizing:border-box;padding:1em 1em 2em;background:#f6f8fa;"
    "border-right:1px solid #d0d7de;font-size:.9em;overflow-wrap:anywhere}"
    "nav.outline h2{font-size:1em;margin:.2em 0 .6em;color:#57606a;text-transform:uppercase;"
    "letter-spacing:.05em}"
    "nav.outline ul{list-style:none;margin:0;padding:0}"
    "nav.outline ul ul{padding-left:1em;margin-bottom:.4em}"
    "nav.outline li{margin:.15em 0}"
    "nav.outline a{color:#0b57d0;text-decoration:none}"
    "nav.outline a:hover{text-decoration:underline}"
    "section.procedure{margin:0 0 2.5em}"
    "section.procedure>h2{font-size:1.25em;margin:0 0 .6em;padding-bottom:.2em;"
    "border-bottom:1px solid #d0d7de}"
    "h3{font-size:1.05em;margin:1em 0 .3em}"
    "figure{margin:1.2em 0}"
    "figure.pivot figcaption{margin-bottom:.4em}"
    "figure.pivot figcaption .title{display:block;font-weight:600}"
    "figure.pivot figcaption .caption{display:block;font-style:italic;color:#57606a}"
    ".scroll{overflow-x:auto;max-width:100%}"
    "table.pivot{border-collapse:collapse;font-variant-numeric:tabular-nums lining-nums}"
    "table.pivot th,table.pivot td{border:1px solid #d0d7de;padding:.25em .7em;"
    "vertical-align:top}"
    "table.pivot td.corner{border:0}"
    "table.pivot thead th{background:#f6f8fa;text-align:center;font-weight:600}"
    "table.pivot tbody th{text-align:left;font-weight:normal;background:#fbfcfd}"
    "table.pivot th.dim{font-weight:600;text-align:left}"
    "table.pivot td{text-align:left;overflow:hidden}"
    "table.pivot td.num{text-align:right;white-space:nowrap}"
    "table.pivot td .f{display:inline-block;text-align:left}"
    "table.pivot td .fns{position:absolute}"
    "tr.layer th{text-align:left;background:#eaeef2;font-weight:600}"
    "sup.fn{font-size:.7em;color:#57606a;margin-left:.1em}"
    ".footnotes{margin-top:.35em;font-size:.85em;color:#57606a}"
    ".footnote{margin:0}"
    "pre{margin:.3em 0;padding:.5em .7em;background:#f6f8fa;border-radius:4px;"
    "overflow-x:auto;font:13px/1.4 ui-monospace,'DejaVu Sans Mono',Menlo,Consolas,monospace}"
    "figure.graphic img{display:block;max-width:100%;height:auto}"
    "figure.graphic figcaption{font-size:.85em;color:#57606a;margin-top:.3em}"
    ".missing{color:#9a6700}"
    ":target{scroll-margin-top:1em}"
    "figure:target,section:target>h2,section.text-block:target>h3{background:#fff8c5}"
    "@media (max-width:48em){body.with-outline{display:block}"
    "nav.outline{position:static;max-height:none;border-right:0;"
    "border-bottom:1px solid #d0d7de}}"
    "@media print{body.with-outline{display:block}nav.outline{display:none}"
    ".scroll{overflow:visible}}";

}  // namespace

std::string page_path() {
  std::string folder = settings().temp_folder;
  if (folder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  if (folder.back() != '/') folder += '/';
  return folder + "vorn-output.html";
}

const char* graphics_folder_name() { return "vorn-output-files"; }

bool write_page() {
  take_graphics();
  const std::string nav = outline();
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"";
  page += settings().utf8 ? "utf-8" : escape(settings().codepage);
  page += "\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
          "<title>Vorn output</title><style>";
  page += kStyle;
  page += "</style></head>\n<body";
  if (!nav.empty()) page += " class=\"with-outline\"";
  page += ">\n" + nav + "<main>\n<h1>Vorn output</h1>\n";
  render_body(page);
  page += "</main>\n</body></html>\n";
  // The page is written even when a copy is not, so that it still shows
  // the rest.
  const std::string path = page_path();
  const bool copied = write_graphics(path);
  return write_copy(path, page) && copied;
}

}  // namespace vornref::output
