// XPath dictionaries: snapshots of the output document as XML, kept under
// the caller's handles and queried with libxml2's XPath.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine.h"
#include "output_model.h"

namespace vornref::output {
namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
const xmlChar* X(const std::string& s) { return X(s.c_str()); }

// The document is UTF-8, as XML is: texts the engine holds in its code page
// are converted into it, and answers back (utf8_text(), held_text()).
void set(xmlNodePtr node, const char* name, const std::string& value) {
  xmlNewProp(node, X(name), X(utf8_text(value)));
}
void set(xmlNodePtr node, const char* name, bool value) {
  set(node, name, std::string(value ? "true" : "false"));
}
void set(xmlNodePtr node, const char* name, int value) {
  set(node, name, std::to_string(value));
}
void set_notes(xmlNodePtr node, const Notes& notes) {
  if (!notes.empty()) set(node, "footnotes", markers(notes));
}

// A child element holding `text`, byte for byte in Unicode mode.
xmlNodePtr text_child(xmlNodePtr parent, const char* name, const std::string& held) {
  xmlNodePtr node = xmlNewChild(parent, nullptr, X(name), nullptr);
  const std::string text = utf8_text(held);
  xmlNodeAddContentLen(node, X(text), static_cast<int>(text.size()));
  return node;
}

void add_table(xmlNodePtr parent, const Table& t) {
  xmlNodePtr table = xmlNewChild(parent, nullptr, X("pivotTable"), nullptr);
  set(table, "subtype", t.subtype);
  set(table, "hideFromOutline", t.hide_from_outline);
  set(table, "titleHidden", t.title_hidden);
  if (t.min_width >= 0) set(table, "minDataColumnWidth", t.min_width);
  if (t.max_width >= 0) set(table, "maxDataColumnWidth", t.max_width);
  set_notes(text_child(table, "outlineTitle", t.outline.empty() ? t.title : t.outline),
            t.outline_notes);
  set_notes(text_child(table, "title", t.title), t.title_notes);
  if (!t.caption.empty()) text_child(table, "caption", t.caption);
  for (const Dimension& d : t.dimensions) {
    xmlNodePtr dim = xmlNewChild(table, nullptr, X("dimension"), nullptr);
    set(dim, "name", d.name);
    set(dim, "place", std::string(place_name(d.place)));
    set(dim, "position", d.position);
    set(dim, "hideName", d.hide_name);
    set(dim, "hideLabels", d.hide_labels);
    set_notes(dim, d.notes);
    for (const Category& c : d.categories) {
      xmlNodePtr category = text_child(dim, "category", c.label);
      set(category, "kind", c.kind);
      set_notes(category, c.notes);
    }
  }
  for (const auto& [address, c] : t.cells) {
    xmlNodePtr cell = xmlNewChild(table, nullptr, X("cell"), nullptr);
    set(cell, "kind", c.kind);
    if (!c.format.empty()) set(cell, "format", c.format);
    if (!c.value.empty()) set(cell, "value", c.value);
    set_notes(cell, c.notes);
    // The coordinates are empty elements, so that the cell's text is the
    // value as shown.
    for (std::size_t i = 0; i < address.size(); ++i) {
      xmlNodePtr at = xmlNewChild(cell, nullptr, X("at"), nullptr);
      set(at, "dimension", t.dimensions[i].name);
      set(at, "category", t.dimensions[i].categories[address[i]].label);
    }
    xmlNodeAddContentLen(cell, X(c.text), static_cast<int>(c.text.size()));
  }
  for (std::size_t i = 0; i < t.footnotes.size(); ++i) {
    set(text_child(table, "footnote", t.footnotes[i]), "marker",
        marker(static_cast<int>(i)));
  }
}

void add_node(xmlNodePtr parent, const Node& n) {
  switch (n.kind) {
    case Node::kProcedure: {
      xmlNodePtr p = xmlNewChild(parent, nullptr, X("procedure"), nullptr);
      set(p, "name", n.name);
      set(p, "open", n.open);
      for (const Node& child : n.children) add_node(p, child);
      break;
    }
    case Node::kTable:
      add_table(parent, n.table);
      break;
    case Node::kTextBlock: {
      xmlNodePtr b = text_child(parent, "textBlock", n.block.text);
      set(b, "name", n.block.name);
      set(b, "outline", n.block.outline.empty() ? n.block.name : n.block.outline);
      set(b, "skip", n.block.skip);
      break;
    }
    case Node::kPosted:
      text_child(parent, "posted", n.posted);
      break;
  }
}

struct DocFree {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

Doc snapshot() {
  xmlInitParser();
  Doc doc(xmlNewDoc(X("1.0")));
  xmlNodePtr root = xmlNewNode(nullptr, X("output"));
  xmlDocSetRootElement(doc.get(), root);
  for (const Node& n : document().nodes) add_node(root, n);
  return doc;
}

struct Snapshot {
  std::string handle;
  Doc doc;
};
std::vector<Snapshot>& snapshots() {
  static std::vector<Snapshot> s;
  return s;
}

Snapshot* find_snapshot(const char* handle) {
  for (auto& s : snapshots()) {
    if (s.handle == handle) return &s;
  }
  return nullptr;
}

// libxml2 reports errors of XPath expressions on stderr unless told
// otherwise; while a query runs, its reports go nowhere.  The handlers are
// the process's (R may have other users of libxml2), so they are restored.
void silent_generic(void*, const char*, ...) {}
void silent_structured(void*, xmlErrorPtr) {}

class Silence {
 public:
  Silence()
      : generic_(xmlGenericError), generic_ctx_(xmlGenericErrorContext),
        structured_(xmlStructuredError), structured_ctx_(xmlStructuredErrorContext) {
    xmlSetGenericErrorFunc(nullptr, silent_generic);
    xmlSetStructuredErrorFunc(nullptr, silent_structured);
  }
  ~Silence() {
    xmlSetGenericErrorFunc(generic_ctx_, generic_);
    xmlSetStructuredErrorFunc(structured_ctx_, structured_);
  }

 private:
  xmlGenericErrorFunc generic_;
  void* generic_ctx_;
  xmlStructuredErrorFunc structured_;
  void* structured_ctx_;
};

struct ContextFree {
  void operator()(xmlXPathContextPtr c) const { xmlXPathFreeContext(c); }
};
struct ObjectFree {
  void operator()(xmlXPathObjectPtr o) const { xmlXPathFreeObject(o); }
};
struct CompFree {
  void operator()(xmlXPathCompExprPtr c) const { xmlXPathFreeCompExpr(c); }
};
using Object = std::unique_ptr<xmlXPathObject, ObjectFree>;

std::string cast(xmlChar* text) {
  std::string out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return out;
}

// An answer of libxml2's, as the engine holds its texts.
std::string held(xmlChar* text) { return held_text(cast(text)); }

// Evaluates `expression` at every context node; false with *err set.
int evaluate(xmlDocPtr doc, const std::string& context, const std::string& expression,
             std::vector<std::string>* results) {
  Silence silence;
  std::unique_ptr<xmlXPathContext, ContextFree> ctx(xmlXPathNewContext(doc));
  if (!ctx) return code::kBadExpression;
  ctx->error = silent_structured;
  std::vector<xmlNodePtr> nodes;
  Object context_set;  // keeps the context nodes' set alive
  if (context.empty()) {
    nodes.push_back(reinterpret_cast<xmlNodePtr>(doc));
  } else {
    context_set.reset(xmlXPathEvalExpression(X(context), ctx.get()));
    if (!context_set) return code::kBadContext;
    if (context_set->type != XPATH_NODESET) return code::kContextNotNodes;
    xmlNodeSetPtr set = context_set->nodesetval;
    for (int i = 0; set != nullptr && i < set->nodeNr; ++i) {
      nodes.push_back(set->nodeTab[i]);
    }
  }
  std::unique_ptr<xmlXPathCompExpr, CompFree> compiled(
      xmlXPathCtxtCompile(ctx.get(), X(expression)));
  if (!compiled) return code::kBadExpression;
  for (xmlNodePtr node : nodes) {
    ctx->node = node;
    Object result(xmlXPathCompiledEval(compiled.get(), ctx.get()));
    if (!result) return code::kBadExpression;
    if (result->type == XPATH_NODESET) {
      xmlNodeSetPtr set = result->nodesetval;
      for (int i = 0; set != nullptr && i < set->nodeNr; ++i) {
        results->push_back(held(xmlXPathCastNodeToString(set->nodeTab[i])));
      }
    } else {
      results->push_back(held(xmlXPathCastToString(result.get())));
    }
  }
  return 0;
}

void reset() { snapshots().clear(); }

// output xml: the document as XML now (what a new snapshot would hold).
int xml_command(std::string& reply) {
  Silence silence;
  Doc doc = snapshot();
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpFormatMemory(doc.get(), &text, &size, 1);
  reply = cast(text);
  return 0;
}

int output_command(const std::vector<std::string>& w, std::string& reply) {
  if (w.size() == 1 && w[0] == "xml") return xml_command(reply);
  if (w.size() == 1 && w[0] == "path") {
    reply = page_path();
    return 0;
  }
  if (w.size() == 1 && w[0] == "html") {
    reply = page_path();
    return write_page() ? 0 : code::kPageNotWritten;
  }
  return vornref::code::kUnknownCommand;
}

const bool kRegistered = add_reset(reset) && add_command("output", output_command);

}  // namespace
}  // namespace vornref::output

using namespace vornref;
using namespace vornref::output;

namespace vornref::work {

// A new snapshot of the document under `handle`; an existing handle gets
// the new snapshot.
int CreateXPathDictionary(const char* handle) {
  if (*handle == '\0') return output::code::kBadHandle;
  Doc doc = snapshot();
  if (Snapshot* s = find_snapshot(handle)) {
    s->doc = std::move(doc);
  } else {
    snapshots().push_back(Snapshot{handle, std::move(doc)});
  }
  return 0;
}

int RemoveXPathHandle(const char* handle) {
  if (*handle == '\0') return output::code::kBadHandle;
  auto& all = snapshots();
  auto it = std::find_if(all.begin(), all.end(),
                         [&](const Snapshot& s) { return s.handle == handle; });
  if (it == all.end()) return output::code::kNoSuchHandle;
  all.erase(it);
  return 0;
}

// `context` selects the context nodes (empty: the document), `expression`
// is evaluated at each of them.  Every node found gives its text; any other
// result its value as text.  A list is handed out on every path but an
// injected failure and a refused argument.
void* EvaluateXPath(const char* handle, const char* context,
                    const char* expression, int* err) {
  std::vector<std::string> results;
  int code = 0;
  Snapshot* s = find_snapshot(handle);
  if (s == nullptr) {
    code = output::code::kNoSuchHandle;
  } else {
    code = evaluate(s->doc.get(), utf8_text(context), utf8_text(expression), &results);
    if (code != 0) results.clear();
  }
  *err = code;
  return new_string_list(std::move(results));
}

void* GetHandleList(int* err) {
  std::vector<std::string> handles;
  for (const auto& s : snapshots()) handles.push_back(s.handle);
  return new_string_list(std::move(handles));
}

}  // namespace vornref::work
