// The output document as an HTML page a browser can open: procedures with
// their pivot tables (title and caption, formatted cells, footnotes), text
// blocks and posted text.  It is written at the end of every procedure, at
// every posted text, and by the "output html" command.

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

// Where a table's dimensions go: the row, column and layer dimensions
// (outermost first), every combination of row and of column categories,
// the number of columns, and the style of the data cells.
struct Layout {
  std::vector<int> rows, cols, layers;
  std::vector<std::vector<int>> row_tuples, col_tuples;
  int width = 0;
  std::string data_style;
};

Layout layout_of(const Table& t) {
  Layout l;
  l.rows = dims_of(t, kRow);
  l.cols = dims_of(t, kColumn);
  l.layers = dims_of(t, kLayer);
  l.row_tuples = tuples(t, l.rows);
  l.col_tuples = tuples(t, l.cols);
  l.width = static_cast<int>(l.rows.size() + l.col_tuples.size());
  std::string style;
  if (t.min_width >= 0) style += "min-width:" + std::to_string(t.min_width) + "ch;";
  if (t.max_width >= 0) style += "max-width:" + std::to_string(t.max_width) + "ch;";
  if (!style.empty()) l.data_style = " style=\"" + style + "\"";
  return l;
}

// The title (unless hidden) and the caption.
void render_caption(std::string& out, const Table& t) {
  out += "<caption>";
  if (!t.title_hidden) {
    out += "<span class=\"title\">" + escape(t.title) + sup(t.title_notes) + "</span>";
  }
  if (!t.caption.empty()) {
    out += "<br><span class=\"caption\">" + escape(t.caption) + "</span>";
  }
  out += "</caption>\n";
}

// One header row per column dimension (after a row with its name unless
// hidden); the last one also names the row dimensions.
void render_column_headers(std::string& out, const Table& t, const Layout& l) {
  out += "<thead>\n";
  for (std::size_t level = 0; level < l.cols.size(); ++level) {
    const Dimension& d = t.dimensions[l.cols[level]];
    if (!d.hide_name) {
      out += "<tr>";
      for (std::size_t r = 0; r < l.rows.size(); ++r) out += "<th></th>";
      out += "<th class=\"dim\" colspan=\"" + std::to_string(l.col_tuples.size()) +
             "\">" + dim_name(d) + "</th></tr>\n";
    }
    out += "<tr>";
    for (std::size_t r = 0; r < l.rows.size(); ++r) {
      out += level + 1 == l.cols.size()
                 ? "<th class=\"dim\">" + dim_name(t.dimensions[l.rows[r]]) + "</th>"
                 : "<th></th>";
    }
    for (const auto& ct : l.col_tuples) {
      out += "<th>" + label(t, l.cols[level], ct[level]) + "</th>";
    }
    out += "</tr>\n";
  }
  out += "</thead>\n";
}

// The data cell at the row, column and layer categories given.
void render_cell(std::string& out, const Table& t, const Layout& l,
                 const std::vector<int>& rt, const std::vector<int>& ct,
                 const std::vector<int>& lt) {
  std::vector<int> address(t.dimensions.size(), -1);
  for (std::size_t i = 0; i < l.rows.size(); ++i) address[l.rows[i]] = rt[i];
  for (std::size_t i = 0; i < l.cols.size(); ++i) address[l.cols[i]] = ct[i];
  for (std::size_t i = 0; i < l.layers.size(); ++i) address[l.layers[i]] = lt[i];
  auto it = t.cells.find(address);
  out += "<td" + l.data_style + ">";
  if (it != t.cells.end()) out += escape(it->second.text) + sup(it->second.notes);
  out += "</td>";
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
      out += "<th>" + label(t, l.rows[r], rt[r]) + "</th>";
    }
    for (const auto& ct : l.col_tuples) render_cell(out, t, l, rt, ct, lt);
    out += "</tr>\n";
  }
  out += "</tbody>\n";
}

void render_footnotes(std::string& out, const Table& t, const Layout& l) {
  if (t.footnotes.empty()) return;
  out += "<tfoot><tr><td colspan=\"" + std::to_string(l.width) + "\">";
  for (std::size_t i = 0; i < t.footnotes.size(); ++i) {
    out += "<p class=\"footnote\"><sup>" + marker(static_cast<int>(i)) + "</sup> " +
           escape(t.footnotes[i]) + "</p>";
  }
  out += "</td></tr></tfoot>\n";
}

void render_table(std::string& out, const Table& t) {
  const Layout l = layout_of(t);
  out += "<table class=\"pivot\" data-subtype=\"" + escape(t.subtype) + "\">\n";
  render_caption(out, t);
  render_column_headers(out, t, l);
  for (const auto& lt : tuples(t, l.layers)) render_layer(out, t, l, lt);
  render_footnotes(out, t, l);
  out += "</table>\n";
}

void render_node(std::string& out, const Node& n) {
  switch (n.kind) {
    case Node::kProcedure:
      out += "<section class=\"procedure\">\n<h2>" + escape(n.name) + "</h2>\n";
      for (const Node& child : n.children) render_node(out, child);
      out += "</section>\n";
      break;
    case Node::kTable:
      render_table(out, n.table);
      break;
    case Node::kTextBlock:
      out += "<div class=\"text-block\">";
      for (int i = 0; i < n.block.skip; ++i) out += "<br>";
      out += "<h3>" + escape(n.block.name) + "</h3><pre>" + escape(n.block.text) +
             "</pre></div>\n";
      break;
    case Node::kPosted:
      out += "<pre class=\"posted\">" + escape(n.posted) + "</pre>\n";
      break;
  }
}

// The outline: procedures and the tables and text blocks in them.
void render_outline(std::string& out) {
  out += "<nav class=\"outline\"><ul>\n";
  for (const Node& n : document().nodes) {
    if (n.kind != Node::kProcedure) continue;
    out += "<li>" + escape(n.name) + "<ul>";
    for (const Node& c : n.children) {
      if (c.kind == Node::kTable && !c.table.hide_from_outline) {
        const Table& t = c.table;
        out += "<li>" + escape(t.outline.empty() ? t.title : t.outline) +
               sup(t.outline_notes) + "</li>";
      } else if (c.kind == Node::kTextBlock) {
        out += "<li>" + escape(c.block.outline.empty() ? c.block.name : c.block.outline) +
               "</li>";
      }
    }
    out += "</ul></li>\n";
  }
  out += "</ul></nav>\n";
}

const char kStyle[] =
    "body{font-family:sans-serif;margin:1em}"
    "table.pivot{border-collapse:collapse;margin:1em 0}"
    "table.pivot caption{text-align:left;font-weight:bold;padding:.3em 0}"
    "table.pivot caption .caption{font-weight:normal;font-style:italic}"
    "table.pivot th,table.pivot td{border:1px solid #999;padding:.2em .5em}"
    "table.pivot td{text-align:right;overflow:hidden}"
    "tr.layer th{text-align:left;background:#eee}"
    ".footnote{margin:0;font-size:smaller;text-align:left}"
    "nav.outline{float:right;font-size:smaller;border:1px solid #ccc;padding:0 1em}";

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

bool write_page() {
  std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"";
  page += settings().utf8 ? "utf-8" : escape(settings().codepage);
  page += "\"><title>Vorn output</title><style>";
  page += kStyle;
  page += "</style></head>\n<body>\n";
  render_outline(page);
  for (const Node& n : document().nodes) render_node(page, n);
  page += "</body></html>\n";
  const std::string path = page_path();
  const std::string partial = path + ".part";
  std::FILE* f = std::fopen(partial.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(page.data(), 1, page.size(), f) == page.size();
  if (std::fclose(f) != 0 || !written) {
    std::remove(partial.c_str());
    return false;
  }
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace vornref::output
