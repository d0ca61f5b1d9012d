#include "vfs/mime/lorvan-vfs-mime-parser.h"

#include <clocale>

#include "util/vusk-i18n.h"

namespace {

enum LorvanVfsMimeParserState {
  MIME_PARSER_ROOT,
  MIME_PARSER_IN_TYPE,
  MIME_PARSER_IN_COMMENT,
  MIME_PARSER_SKIPPING,
};

struct Parser {
  std::vector<LorvanVfsMimeParserState> stack{MIME_PARSER_ROOT};
  std::string locale = setlocale(LC_MESSAGES, nullptr);
  int best_score = 0;
  bool capturing = false;
  std::string comment;
};

}  // namespace

static const char *find_language(const char **names, const char **values) {
  for (; *names; ++names, ++values) {
    if (g_str_equal(*names, "xml:lang"))
      return *values;
  }
  return nullptr;
}

static void begin_comment(Parser &parser, const char *language) {
  int score = language ? vusk_locale_match(parser.locale.c_str(), language) : 0;
  parser.capturing = language ? score > parser.best_score : parser.best_score == 0;
  if (parser.capturing) {
    parser.best_score = score;
    parser.comment.clear();
  }
}

static void start_element_handler(GMarkupParseContext *, const char *element, const char **names,
                                  const char **values, gpointer data, GError **error) {
  auto &parser = *static_cast<Parser *>(data);
  if (parser.stack.back() == MIME_PARSER_ROOT) {
    if (!g_str_equal(element, "mime-type"))
      g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_UNKNOWN_ELEMENT, _("Unknown element <%s>"), element);
    parser.stack.push_back(MIME_PARSER_IN_TYPE);
  } else if (parser.stack.back() == MIME_PARSER_IN_TYPE && g_str_equal(element, "comment")) {
    begin_comment(parser, find_language(names, values));
    parser.stack.push_back(MIME_PARSER_IN_COMMENT);
  } else {
    parser.stack.push_back(MIME_PARSER_SKIPPING);
  }
}

// GMarkup itself refuses an end tag that does not close the innermost open element.
static void end_element_handler(GMarkupParseContext *, const char *, gpointer data, GError **) {
  static_cast<Parser *>(data)->stack.pop_back();
}

static void text_handler(GMarkupParseContext *, const char *text, gsize length, gpointer data, GError **) {
  auto &parser = *static_cast<Parser *>(data);
  if (parser.stack.back() == MIME_PARSER_IN_COMMENT && parser.capturing)
    parser.comment.append(text, length);
}

std::optional<std::string> lorvan_vfs_mime_parser_get_comment(const char *filename, GError **error) {
  static const GMarkupParser handlers = {start_element_handler, end_element_handler, text_handler, nullptr,
                                         nullptr};
  Owned<char> contents;
  gsize length;
  if (!g_file_get_contents(filename, out(contents), &length, error))
    return std::nullopt;

  Parser parser;
  auto context = own(g_markup_parse_context_new(&handlers, GMarkupParseFlags(0), &parser, nullptr));
  if (!g_markup_parse_context_parse(context.get(), contents.get(), length, error) ||
      !g_markup_parse_context_end_parse(context.get(), error))
    return std::nullopt;
  return parser.comment;
}
