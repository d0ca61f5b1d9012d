/*
 * Turns the EXIF tags of a JPEG file into readable texts. The walk over the file looks up the
 * tag's id in kFacts, decodes its bytes to plain text by their type, and then phrases that text as
 * the table entry asks. Results and captions share the index of the fact in kFacts, so a caller
 * can pair them by position. If a tag occurs twice, the later one wins.
 */
#include "plugins/advanced-properties/lorvan-apr-exif.h"

#include <algorithm>

#include "util/zov-filename.h"
#include "util/zov-jpeg.h"
#include "util/zov-string.h"

constexpr guint16 kFlashTag = 0x9209;

namespace {

struct Fact {
  const char *caption;
  guint16 tag;
  const char *format = nullptr;  // has "%s" for the value, or names the values between "|"
};

}  // namespace

// The order is that of the captions and of the texts read. A new entry also needs a higher
// kExifFactCount.
constexpr Fact kFacts[kExifFactCount] = {
    {N_("Date Taken:"), 0x0132},
    {N_("Camera Brand:"), 0x010F},
    {N_("Camera Model:"), 0x0110},
    {N_("Exposure Time:"), 0x829A, N_("%s sec.")},
    {N_("Exposure Program:"), 0x8822,
     N_("Not defined|Manual|Normal program|Aperture priority|Shutter priority|Creative program|"
        "Action program|Portrait mode|Landscape mode")},
    {N_("Aperture Value:"), 0x9202, N_("%s APEX")},
    {N_("Metering Mode:"), 0x9207,
     N_("Unknown|Average|CenterWeightedAverage|Spot|MultiSpot|Pattern|Partial")},
    {N_("Flash Fired:"), kFlashTag},
    {N_("Focal Length:"), 0x920A, N_("%s mm")},
    {N_("Shutter Speed:"), 0x9201},
    {N_("ISO Speed Ratings:"), 0x8827},
    {N_("Software:"), 0x0131},
};

// A zero denominator gives no value, which the reader shows as "Unknown". 1/200 gives "0.005", and
// with the exposure format "0.005 sec.".
static std::optional<std::string> fraction_text(double numerator, double denominator) {
  if (denominator == 0)
    return std::nullopt;
  return strprintf("%lg", numerator / denominator);
}

static std::optional<std::string> value_text(const ZovExifContext &context, const ZovExifTag &tag) {
  // Text ends at the first NUL, or at the end of the value if it has none.
  if (tag.type == ZOV_EXIF_ASCII)
    return std::string(tag.value.begin(), std::ranges::find(tag.value, 0));
  // Apart from text, only single values are described; the check for an empty value must precede
  // the reads below.
  if (tag.count != 1 || tag.value.empty())
    return std::nullopt;

  const guchar *bytes = tag.value.data();
  // A fraction is two 32-bit words: word(0) is the numerator and word(1), four bytes on, the
  // denominator.
  auto word = [&](size_t index) { return zov_exif_read_u32(context, bytes + index * sizeof(guint32)); };
  switch (tag.type) {
    case ZOV_EXIF_BYTE:
      return std::to_string(*bytes);
    case ZOV_EXIF_SBYTE:
      // The cast restores the sign: the byte 0xFF is "255" as a BYTE but "-1" here.
      return std::to_string(gint8(*bytes));
    case ZOV_EXIF_SHORT:
      return std::to_string(zov_exif_read_u16(context, bytes));
    case ZOV_EXIF_SSHORT:
      return std::to_string(gint16(zov_exif_read_u16(context, bytes)));
    case ZOV_EXIF_LONG:
      return std::to_string(word(0));
    case ZOV_EXIF_SLONG:
      return std::to_string(gint32(word(0)));
    case ZOV_EXIF_RATIONAL:
      return fraction_text(word(0), word(1));
    case ZOV_EXIF_SRATIONAL:
      return fraction_text(gint32(word(0)), gint32(word(1)));
    default:
      return std::nullopt;
  }
}

// Bit 0 tells whether the flash fired, bits 3 and 4 hold the mode, and bit 5 says that there is no
// flash. For 0x19, bit 0 is set and 0x19 >> 3 & 3 is 3, kAutomatic, so the result is "Flash fired
// automatically".
static const char *describe_flash_firing(guint64 bits) {
  enum Mode { kUnstated, kForced, kSuppressed, kAutomatic };
  bool fired = bits & 0x01;
  auto mode = Mode(bits >> 3 & 0x03);
  bool absent = bits & 0x20;

  // Must be tested before the suppressed mode: 0x30 has both the absent bit and kSuppressed, and
  // would otherwise read "Flash disabled".
  if (absent && !fired && (mode == kUnstated || mode == kSuppressed))
    return _("No flash on camera");
  if (mode == kSuppressed)
    return _("Flash disabled");
  if (mode == kForced)
    return _("Compulsory flash firing");
  if (mode == kAutomatic)
    return fired ? _("Flash fired automatically") : _("Flash didn't fire, auto mode");
  return fired ? _("Flash fired") : _("Flash didn't fire");
}

static std::string describe_flash(guint64 bits) {
  bool reduces_red_eye = bits & 0x40;
  return std::string(describe_flash_firing(bits)) + (reduces_red_eye ? _(", Red eye reduction") : "");
}

static std::string describe(const Fact &fact, const std::string &value) {
  guint64 number;
  bool is_number = g_ascii_string_to_unsigned(value.c_str(), 10, 0, G_MAXUINT64, &number, nullptr);
  if (fact.tag == kFlashTag && is_number)
    return describe_flash(number);
  if (!fact.format)
    return value;
  // The translated format is split, so a translation has to keep the number and order of the
  // names. For the exposure program, "3" gives "Aperture priority"; "9" is past the nine names and
  // stays "9".
  Strings names = split(_(fact.format), "|");
  if (names.size() > 1)
    return is_number && number < names.size() ? names[number] : value;
  return zov_str_replace(_(fact.format), "%s", value.c_str());
}

const char *lorvan_apr_exif_caption(size_t fact) {
  return _(kFacts[fact].caption);
}

std::array<std::optional<std::string>, kExifFactCount> lorvan_apr_exif_read(const char *filename) {
  std::array<std::optional<std::string>, kExifFactCount> texts;
  zov_jpeg_file_walk(filename, kJpegExifMarker, nullptr,
                     [&](const ZovExifContext &context, const ZovExifTag &tag) {
                       const Fact *fact = std::ranges::find(kFacts, tag.id, &Fact::tag);
                       if (fact == std::end(kFacts))
                         return true;
                       auto value = value_text(context, tag);
                       // GTK labels need UTF-8, which the bytes of a text tag need not be.
                       if (value && !g_utf8_validate(value->c_str(), -1, nullptr))
                         value = zov_filename_display(*value);
                       // A tag that is present but cannot be decoded reads "Unknown", whereas a
                       // missing tag leaves its element empty.
                       texts[fact - kFacts] = value ? describe(*fact, *value) : _("Unknown");
                       return true;
                     });
  return texts;
}
