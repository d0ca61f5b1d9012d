/*
 * Turns a "mailto:" URI into the command line of one mail program. The URI is cut into an address
 * and its attachments, and a table pairs each program's name with the function that lays those
 * parts out as arguments. Escapes stay in place until a layout asks for a local file name. An
 * address or attachment that would begin an argument with a dash gets a prefix first.
 */
#include "vfs/lorvan-vfs-mailto.h"

#include "util/zov-string.h"

constexpr std::string_view kScheme = "mailto:";
constexpr std::string_view kAttachField = "attach=";

namespace {

// Its parts as they stand in the URI, still escaped.
struct Mail {
  std::string address;
  Strings attachments;
};

}  // namespace

static Mail parse_mail(std::string_view uri) {
  // The caller must have checked the scheme, since the prefix is cut here unseen.
  uri.remove_prefix(kScheme.size());
  size_t query = std::min(uri.find('?'), uri.size());
  Mail mail{std::string(uri.substr(0, query))};
  // Without a '?', `query` is the length of the text, and the second min keeps substr from
  // throwing on a start past the end. Fields other than attachments are dropped:
  // "a@b?subject=x&attach=y" leaves only "y".
  for (const std::string &field : split(uri.substr(std::min(query + 1, uri.size())), "&")) {
    if (field.starts_with(kAttachField))
      mail.attachments.push_back(field.substr(kAttachField.size()));
  }
  return mail;
}

// Each of the programs also takes an address as a URI, in which form it cannot pass for an option.
static std::string address_argument(const Mail &mail) {
  return mail.address.starts_with('-') ? std::string(kScheme) + mail.address : mail.address;
}

static std::string as_given(const std::string &attachment) {
  return attachment.starts_with('-') ? "./" + attachment : attachment;
}

// A "file:" URI becomes a plain path. What GLib cannot convert, such as a bare path, goes on as
// given.
static std::string as_local_name(const std::string &attachment) {
  return take_optional(g_filename_from_uri(attachment.c_str(), nullptr, nullptr))
      .value_or(as_given(attachment));
}

// OPTION ATTACHMENT ... BEFORE_ADDRESS ADDRESS
static Strings as_options(const Mail &mail, const char *option, std::string (*form)(const std::string &),
                          const char *before_address) {
  Strings arguments;
  for (const std::string &attachment : mail.attachments)
    arguments.insert(arguments.end(), {option, form(attachment)});
  arguments.insert(arguments.end(), {before_address, address_argument(mail)});
  return arguments;
}

// --compose ADDRESS?attach=ONE&attach=TWO
static Strings as_query(const Mail &mail) {
  std::string query = mail.attachments.empty() ? "" : "?attach=" + join(mail.attachments, "&attach=");
  return {"--compose", address_argument(mail) + query};
}

// A comma starts the next field, except between apostrophes.
static std::string field_value(const std::string &text) {
  // An apostrophe inside the text would end the quoting early, so it is escaped whether or not
  // quotes follow.
  std::string value = zov_str_replace(text.c_str(), "'", "%27");
  return value.find(',') == std::string::npos ? value : "'" + value + "'";
}

// -compose to=ADDRESS,attachment='ONE,TWO'
static Strings as_fields(const Mail &mail) {
  Strings attachments;
  // Commas inside an attachment are escaped before the join, so that those left only separate:
  // "a,b" and "c" become 'a%2Cb,c'.
  for (const std::string &attachment : mail.attachments)
    attachments.push_back(zov_str_replace(attachment.c_str(), ",", "%2C"));
  return {"-compose",
          "to=" + field_value(mail.address) + ",attachment=" + field_value(join(attachments, ","))};
}

constexpr std::pair<std::string_view, Strings (*)(const Mail &)> kMailReaders[] = {
    {"claws-mail", as_query},
    {"sylpheed", [](const Mail &mail) { return as_options(mail, "--attach", as_local_name, "--compose"); }},
    {"balsa", [](const Mail &mail) { return as_options(mail, "--attach", as_local_name, "--compose"); }},
    {"thunderbird", as_fields},
    {"kmail", [](const Mail &mail) { return as_options(mail, "--attach", as_given, "--composer"); }},
    {"seamonkey", as_fields},
    {"mozilla", as_fields},
    {"mutt", [](const Mail &mail) { return as_options(mail, "-a", as_local_name, "--"); }},
};

Strings lorvan_vfs_mailto_known_programs() {
  Strings programs;
  for (auto [name, arguments_for] : kMailReaders)
    programs.emplace_back(name);
  return programs;
}

std::optional<Strings> lorvan_vfs_mailto_arguments(std::string_view program, std::string_view uri) {
  for (auto [name, arguments_for] : kMailReaders) {
    if (name == program && uri.starts_with(kScheme))
      return arguments_for(parse_mail(uri));
  }
  return std::nullopt;
}
