// Session settings: Unicode mode, language, locales, width, temporary
// folder, file handles, text conversion, graphics and the record browser.

#include <iconv.h>
#include <sys/stat.h>

#include <cstring>

#include "engine.h"

namespace vornref {
namespace {

const char* const kLanguages[] = {"English", "French", "German",  "Italian",
                                  "Japanese", "Korean", "Polish", "Russian",
                                  "SChinese", "Spanish", "TChinese", "BPortugu"};

bool known_language(const char* language) {
  for (const char* known : kLanguages) {
    if (std::strcmp(known, language) == 0) return true;
  }
  return false;
}

std::string runtime_locale() {
  const Settings& s = settings();
  if (!s.clocale.empty()) return s.clocale;
  return s.locale + (s.utf8 ? ".UTF-8" : ".ISO-8859-1");
}

// Converts `text` from the engine's code page to UTF-8; false if it cannot.
bool to_utf8(const char* text, std::string* out) {
  iconv_t cd = iconv_open("UTF-8", settings().codepage.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::size_t in_left = std::strlen(text);
  std::string result(in_left * 4 + 4, '\0');
  char* in = const_cast<char*>(text);
  char* outp = &result[0];
  std::size_t out_left = result.size();
  const std::size_t done = iconv(cd, &in, &in_left, &outp, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return false;
  result.resize(result.size() - out_left);
  *out = std::move(result);
  return true;
}

bool valid_utf8(const char* text) {
  iconv_t cd = iconv_open("UTF-8", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::size_t in_left = std::strlen(text);
  std::string scratch(in_left + 4, '\0');
  char* in = const_cast<char*>(text);
  char* outp = &scratch[0];
  std::size_t out_left = scratch.size();
  const bool ok = iconv(cd, &in, &in_left, &outp, &out_left) !=
                  static_cast<std::size_t>(-1);
  iconv_close(cd);
  return ok;
}

// Texts that TransCode hands back; valid until its next call.
std::string& converted() {
  static std::string text;
  return text;
}

// set utf8 0|1 | set language L | set locale L | set clocale NAME|none
// set codepage CP | set width N | handle add NAME [N] | handle clear
// get record-browser | get graphics | get temp-folder
int set_command(const std::vector<std::string>& w, std::string&) {
  Settings& s = settings();
  if (w.size() != 2) return code::kUnknownCommand;
  int n = 0;
  if (w[0] == "utf8" && parse_int(w[1], &n)) s.utf8 = n != 0;
  else if (w[0] == "language") s.language = w[1];
  else if (w[0] == "locale") s.locale = w[1];
  else if (w[0] == "clocale" && w[1] == "none") s.clocale_none = true;
  else if (w[0] == "clocale") { s.clocale = w[1]; s.clocale_none = false; }
  else if (w[0] == "codepage") s.codepage = w[1];
  else if (w[0] == "width" && parse_int(w[1], &n)) s.width = n;
  else return code::kUnknownCommand;
  return 0;
}

int handle_command(const std::vector<std::string>& w, std::string&) {
  Settings& s = settings();
  int n = 1;
  if ((w.size() == 2 || w.size() == 3) && w[0] == "add" &&
      (w.size() == 2 || (parse_int(w[2], &n) && n >= 0))) {
    s.file_handles.insert(s.file_handles.end(), n, w[1]);
  } else if (w.size() == 1 && w[0] == "clear") s.file_handles.clear();
  else return code::kUnknownCommand;
  return 0;
}

int get_command(const std::vector<std::string>& w, std::string& reply) {
  const Settings& s = settings();
  if (w.size() != 1) return code::kUnknownCommand;
  if (w[0] == "record-browser") {
    reply = s.record_browser_text + "\n" + std::to_string(s.record_browser_flag);
  } else if (w[0] == "graphics") {
    for (const auto& g : s.graphics) reply += g + "\n";
  } else if (w[0] == "temp-folder") {
    reply = s.temp_folder;
  } else if (w[0] == "language") {
    reply = s.language;
  } else {
    return code::kUnknownCommand;
  }
  return 0;
}

const bool kCommands = add_command("set", set_command) &&
                       add_command("handle", handle_command) &&
                       add_command("get", get_command);

}  // namespace
}  // namespace vornref

using namespace vornref;

extern "C" {

// Asked once for every text made from the engine's: while the journal is
// off and no fault is set, the call is only counted.
[[gnu::noinline, gnu::cold]] static int noted_utf8_mode() {
  VORNREF_CODE_CALL(IsUTF8mode, ());
  return call.value(settings().utf8 ? 1 : 0);
}

VORNREF_PER_CELL int IsUTF8mode() {
  if (!quiet()) return noted_utf8_mode();
  count_call(Fn::IsUTF8mode);
  return settings().utf8 ? 1 : 0;
}

const char* TransCode(const char* text, int* err) {
  VORNREF_ERR_CALL(TransCode, err, "", (text, Out{err}));
  int result = code::kOk;
  if (settings().utf8) {
    // In Unicode mode the engine's text is UTF-8 already.
    if (valid_utf8(text)) converted() = text;
    else result = code::kConversionFailed;
  } else if (!to_utf8(text, &converted())) {
    result = code::kConversionFailed;
  }
  if (result != code::kOk) converted().clear();
  *err = call.code(result);
  return converted().c_str();
}

// Reports its code both as its result and through `err`.
int SetOutputLanguage(const char* language, int* err) {
  VORNREF_CALL(SetOutputLanguage, (language, Out{err}));
  int result = call.stop_code();
  if (!call.stops()) {
    const bool known = known_language(language);
    if (known) settings().language = language;
    result = call.code(known ? code::kOk : code::kUnknownLanguage);
  }
  if (err != nullptr) *err = result;
  return result;
}

const char* GetOutputLanguage(int* err) {
  VORNREF_ERR_CALL(GetOutputLanguage, err, "", (Out{err}));
  *err = call.code(code::kOk);
  return settings().language.c_str();
}

int GetCLocale(char** locale) {
  VORNREF_CODE_CALL(GetCLocale, (Out{locale}));
  if (!settings().clocale_none) *locale = new_text(runtime_locale());
  return call.code(code::kOk);
}

const char* GetVORNLocale(int* err) {
  VORNREF_ERR_CALL(GetVORNLocale, err, "", (Out{err}));
  *err = call.code(code::kOk);
  return settings().locale.c_str();
}

int GetVornOutputWidth(int* err) {
  VORNREF_ERR_CALL(GetVornOutputWidth, err, 0, (Out{err}));
  *err = call.code(code::kOk);
  return settings().width;
}

int SetRTempFolderToVORN(const char* folder) {
  VORNREF_CODE_CALL(SetRTempFolderToVORN, (folder));
  struct stat info;
  if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
    return call.code(code::kNoSuchFolder);
  }
  settings().temp_folder = folder;
  return call.code(code::kOk);
}

int GetGraphic(const char* graphic_file) {
  VORNREF_CODE_CALL(GetGraphic, (graphic_file));
  struct stat info;
  if (stat(graphic_file, &info) != 0 || !S_ISREG(info.st_mode)) {
    return call.code(code::kNoSuchGraphic);
  }
  settings().graphics.push_back(graphic_file);
  return call.code(code::kOk);
}

int SetRecordBrowserOutput(const char* text, int flag) {
  VORNREF_CODE_CALL(SetRecordBrowserOutput, (text, flag));
  settings().record_browser_text = text;
  settings().record_browser_flag = flag;
  return call.code(code::kOk);
}

void* GetFileHandles(int* err) {
  VORNREF_ERR_CALL(GetFileHandles, err, nullptr, (Out{err}));
  *err = call.code(code::kOk);
  return new_string_list(settings().file_handles);
}

}  // extern "C"
