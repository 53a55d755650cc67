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

void render_table(std::string& out, const Table& t) {
  const std::vector<int> rows = dims_of(t, kRow);
  const std::vector<int> cols = dims_of(t, kColumn);
  const std::vector<int> layers = dims_of(t, kLayer);
  const auto row_tuples = tuples(t, rows);
  const auto col_tuples = tuples(t, cols);
  const int width = static_cast<int>(rows.size() + col_tuples.size());
  std::string data_style;
  if (t.min_width >= 0) data_style += "min-width:" + std::to_string(t.min_width) + "ch;";
  if (t.max_width >= 0) data_style += "max-width:" + std::to_string(t.max_width) + "ch;";
  if (!data_style.empty()) data_style = " style=\"" + data_style + "\"";

  out += "<table class=\"pivot\" data-subtype=\"" + escape(t.subtype) + "\">\n<caption>";
  if (!t.title_hidden) {
    out += "<span class=\"title\">" + escape(t.title) + sup(t.title_notes) + "</span>";
  }
  if (!t.caption.empty()) {
    out += "<br><span class=\"caption\">" + escape(t.caption) + "</span>";
  }
  out += "</caption>\n<thead>\n";
  for (std::size_t level = 0; level < cols.size(); ++level) {
    const Dimension& d = t.dimensions[cols[level]];
    if (!d.hide_name) {
      out += "<tr>";
      for (std::size_t r = 0; r < rows.size(); ++r) out += "<th></th>";
      out += "<th class=\"dim\" colspan=\"" + std::to_string(col_tuples.size()) +
             "\">" + dim_name(d) + "</th></tr>\n";
    }
    out += "<tr>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      out += level + 1 == cols.size() ? "<th class=\"dim\">" + dim_name(t.dimensions[rows[r]]) + "</th>"
                                      : "<th></th>";
    }
    for (const auto& ct : col_tuples) {
      out += "<th>" + label(t, cols[level], ct[level]) + "</th>";
    }
    out += "</tr>\n";
  }
  out += "</thead>\n";
  for (const auto& lt : tuples(t, layers)) {
    out += "<tbody>\n";
    for (std::size_t l = 0; l < layers.size(); ++l) {
      out += "<tr class=\"layer\"><th colspan=\"" + std::to_string(width) + "\">" +
             dim_name(t.dimensions[layers[l]]) + ": " + label(t, layers[l], lt[l]) +
             "</th></tr>\n";
    }
    for (const auto& rt : row_tuples) {
      out += "<tr>";
      for (std::size_t r = 0; r < rows.size(); ++r) {
        out += "<th>" + label(t, rows[r], rt[r]) + "</th>";
      }
      for (const auto& ct : col_tuples) {
        std::vector<int> address(t.dimensions.size(), -1);
        for (std::size_t i = 0; i < rows.size(); ++i) address[rows[i]] = rt[i];
        for (std::size_t i = 0; i < cols.size(); ++i) address[cols[i]] = ct[i];
        for (std::size_t i = 0; i < layers.size(); ++i) address[layers[i]] = lt[i];
        auto it = t.cells.find(address);
        out += "<td" + data_style + ">";
        if (it != t.cells.end()) out += escape(it->second.text) + sup(it->second.notes);
        out += "</td>";
      }
      out += "</tr>\n";
    }
    out += "</tbody>\n";
  }
  if (!t.footnotes.empty()) {
    out += "<tfoot><tr><td colspan=\"" + std::to_string(width) + "\">";
    for (std::size_t i = 0; i < t.footnotes.size(); ++i) {
      out += "<p class=\"footnote\"><sup>" + marker(static_cast<int>(i)) + "</sup> " +
             escape(t.footnotes[i]) + "</p>";
    }
    out += "</td></tr></tfoot>\n";
  }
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
