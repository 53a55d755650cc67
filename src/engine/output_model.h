// The output document: procedures holding pivot tables, text blocks and
// posted text in creation order, the graphics registered among them, the
// cell format in force, and the pieces the XPath snapshots and the HTML
// page are made from.
#ifndef VORNREF_OUTPUT_MODEL_H
#define VORNREF_OUTPUT_MODEL_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine.h"

namespace vornref::output {

// The engine's codes (codes.def), here too as output::code.
namespace code = ::vornref::code;

// The table key and the dimension key that the pivot-table calls begin
// with: as parameter lists, and as the arguments that pass them on.  A
// table is named by all four members of its key within the open procedure,
// a dimension by all five of its key within its table.
#define TABLE_KEY_PARAMS \
  const char *outline, const char *title, const char *subtype, int hide_from_outline
#define TABLE_KEY outline, title, subtype, hide_from_outline
#define DIMENSION_KEY_PARAMS \
  const char *dimension, int place, int position, int hide_name, int hide_labels
#define DIMENSION_KEY dimension, place, position, hide_name, hide_labels

// Footnote references: indices into the table's footnote texts.
using Notes = std::vector<int>;

struct Category {
  std::string kind;  // number, string, varName, varValue
  std::string label;
  Notes notes;
};

enum Place { kRow = 0, kColumn = 1, kLayer = 2 };

struct Dimension {
  std::string name;
  int place = kRow;
  int position = 0;
  bool hide_name = false;
  bool hide_labels = false;
  std::vector<Category> categories;
  int current = -1;  // the category the next cell call addresses
  Notes notes;
};

struct Cell {
  std::string kind;    // number, string, date, varName, varValue
  std::string text;    // as shown
  std::string format;  // the format in force for a number
  std::string value;   // the value as given, for numbers and variable values
  Notes notes;
};

struct Table {
  std::string outline;  // first table text
  std::string title;    // second
  std::string subtype;  // third
  bool hide_from_outline = false;  // the table flag
  bool title_hidden = false;
  std::string caption;
  int min_width = -1;  // data column widths in characters; -1 unset
  int max_width = -1;
  std::vector<Dimension> dimensions;
  // Category index per dimension (in the order of `dimensions`) → cell.
  std::map<std::vector<int>, Cell> cells;
  std::vector<std::string> footnotes;  // marked a, b, c... in this order
  Notes title_notes;
  Notes outline_notes;
};

struct TextBlock {
  std::string name;
  std::string text;
  std::string outline;
  int skip = 0;
};

// A node of the document: a procedure (with children), a table, a text
// block or posted text.
struct Node {
  enum Kind { kProcedure, kTable, kTextBlock, kPosted } kind = kPosted;
  std::string name;  // procedure name
  bool open = false;
  std::vector<Node> children;
  Table table;
  TextBlock block;
  std::string posted;
};

// A graphic that GetGraphic registered, taken into the document at the
// place the output had reached: before child `before` of the procedure at
// node `procedure`, or with `procedure` -1 before node `before` of the
// document.  Its bytes are read when it is taken in, so that the page
// shows it as it was even if the file changes or goes.
struct Graphic {
  std::string source;  // the path GetGraphic was given
  std::string bytes;
  std::string title;   // a PNG's "Title" text (UTF-8), empty when it has none
  bool read = false;   // false: the file could not be read
  int procedure = -1;
  std::size_t before = 0;
};

struct Document {
  std::vector<Node> nodes;  // procedures and text posted outside them
  int open = -1;            // index of the open procedure, or -1
  std::vector<Graphic> graphics;  // in the order they were registered
  std::size_t graphics_taken = 0;  // of the session's registered graphics
};
Document& document();

// Takes the graphics registered since the last call into the document, at
// its current end.  Called before anything is added to the document and
// before the page is written, so that each graphic lands between the items
// made before and after it.
void take_graphics();

// The footnote marker of footnote `index`: a, b, ..., z, aa, ab, ...
std::string marker(int index);
// The markers of `notes`, separated by blanks.
std::string markers(const Notes& notes);
// The place's name: row, column, layer.
const char* place_name(int place);

// The HTML page's path, and writing it with the copies of its graphics in
// the folder beside it (graphics_folder_name()); false when it cannot be
// written.
std::string page_path();
const char* graphics_folder_name();
bool write_page();

}  // namespace vornref::output

#endif
