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
  // Outside Unicode mode the name says the code page, as the runtime's
  // locale names do.
  return s.locale + "." + (s.utf8 ? std::string("UTF-8") : s.codepage);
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

bool convert_text(const std::string& text, const char* from, const char* to, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::size_t in_left = text.size();
  std::string result(in_left * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  char* outp = &result[0];
  std::size_t out_left = result.size();
  const std::size_t done = iconv(cd, &in, &in_left, &outp, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return false;
  result.resize(result.size() - out_left);
  *out = std::move(result);
  return true;
}

std::string held_text(const std::string& utf8) {
  const Settings& s = settings();
  if (s.utf8) return utf8;
  std::string out;
  if (convert_text(utf8, "UTF-8", s.codepage.c_str(), &out)) return out;
  // Character by character, "?" for each that the code page lacks.
  out.clear();
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t n = 1;
    while (at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xc0) == 0x80) ++n;
    std::string one;
    out += convert_text(utf8.substr(at, n), "UTF-8", s.codepage.c_str(), &one) ? one : "?";
    at += n;
  }
  return out;
}

std::string utf8_text(const std::string& held) {
  const Settings& s = settings();
  std::string out;
  if (s.utf8 || !convert_text(held, s.codepage.c_str(), "UTF-8", &out)) return held;
  return out;
}

namespace work {

// IsUTF8mode, asked once for every text made from the engine's, is in
// cells.h.

const char* TransCode(const char* text, int* err) {
  int result = code::kOk;
  if (settings().utf8) {
    // In Unicode mode the engine's text is UTF-8 already.
    if (valid_utf8(text)) converted() = text;
    else result = code::kConversionFailed;
  } else if (!convert_text(text, settings().codepage.c_str(), "UTF-8", &converted())) {
    result = code::kConversionFailed;
  }
  if (result != code::kOk) converted().clear();
  *err = result;
  return converted().c_str();
}

// Reports its code both as its result and through `err` (the form `both`).
int SetOutputLanguage(const char* language, int* err) {
  if (!known_language(language)) return code::kUnknownLanguage;
  settings().language = language;
  return code::kOk;
}

const char* GetOutputLanguage(int* err) {
  return settings().language.c_str();
}

int GetCLocale(char** locale) {
  if (!settings().clocale_none) *locale = new_text(runtime_locale());
  return code::kOk;
}

const char* GetVORNLocale(int* err) {
  return settings().locale.c_str();
}

int GetVornOutputWidth(int* err) {
  return settings().width;
}

int SetRTempFolderToVORN(const char* folder) {
  struct stat info;
  if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
    return code::kNoSuchFolder;
  }
  settings().temp_folder = folder;
  return code::kOk;
}

int GetGraphic(const char* graphic_file) {
  struct stat info;
  if (stat(graphic_file, &info) != 0 || !S_ISREG(info.st_mode)) {
    return code::kNoSuchGraphic;
  }
  settings().graphics.push_back(graphic_file);
  return code::kOk;
}

int SetRecordBrowserOutput(const char* text, int flag) {
  settings().record_browser_text = text;
  settings().record_browser_flag = flag;
  return code::kOk;
}

void* GetFileHandles(int* err) {
  return new_string_list(settings().file_handles);
}

}  // namespace work
}  // namespace vornref
