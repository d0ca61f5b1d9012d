/*
 * Turns the key into a glob ending in "*" and puts each name through the same normalisation and
 * case folding before matching.
 */
#include "app/views/lorvan-name-search.h"

static std::string normalize(const char *text) {
  return take_string(g_utf8_normalize(text, -1, G_NORMALIZE_ALL));
}

static std::string fold(const std::string &text, bool case_sensitive) {
  return case_sensitive ? text : take_string(g_utf8_casefold(text.c_str(), -1));
}

bool LorvanNameSearch::matches(const char *key, const char *name) {
  if (!pattern_ || key_ != key) {
    std::string normal = normalize(key);
    key_ = key;
    // Lowercasing changes "Doc", so case counts; "doc" stays as it is and also finds "Document".
    case_sensitive_ = take_string(g_utf8_strdown(normal.c_str(), -1)) != normal;
    pattern_ = own(g_pattern_spec_new((fold(normal, case_sensitive_) + "*").c_str()));
  }
  return g_pattern_match_string(pattern_.get(), fold(normalize(name), case_sensitive_).c_str());
}
