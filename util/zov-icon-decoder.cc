#include "util/zov-icon-decoder.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <unordered_map>

#include "util/zov-filename.h"
#include "util/zov-icon-decoder-wire.h"
#include "util/zov-image-header.h"
#include "util/zov-pixbuf.h"
#include "util/zov-setup.h"

using namespace icon_wire;

// Decoded images kept, the least recently used forgotten first: the icons of a few hundred launchers at the
// largest size, and thousands at the sizes that views draw.
constexpr size_t kMostCachedBytes = 64 << 20;
constexpr size_t kMostCachedImages = 4096;

// Refused files kept, the oldest forgotten first: some 200 bytes each, so that a folder of tens of
// thousands of launchers, each naming a file of its own, still has each refused once.
constexpr size_t kMostRefusals = 65536;

// Images asked for and not yet served. The newest are served first, as they are what was drawn last; the
// oldest are dropped, and asked for again when they are drawn again.
constexpr size_t kMostWaiting = 1024;

// How often children that were ended are looked for until they are gone, without waiting for them.
constexpr guint kReapInterval = 100;

constexpr size_t kSniffedLength = 4096;

namespace {

FileStamp stamp_of(const struct stat &status) {
  return {guint64(status.st_dev),        guint64(status.st_ino),         guint64(status.st_size),
          gint64(status.st_mtim.tv_sec), gint64(status.st_mtim.tv_nsec), gint64(status.st_ctim.tv_sec),
          gint64(status.st_ctim.tv_nsec)};
}

bool write_all(int descriptor, const void *data, size_t length) {
  auto *bytes = static_cast<const char *>(data);
  while (length > 0) {
    ssize_t count = TEMP_FAILURE_RETRY(send(descriptor, bytes, length, MSG_NOSIGNAL));
    if (count <= 0)
      return false;
    bytes += count;
    length -= count;
  }
  return true;
}

bool read_all(int descriptor, void *data, size_t length) {
  auto *bytes = static_cast<char *>(data);
  while (length > 0) {
    ssize_t count = TEMP_FAILURE_RETRY(read(descriptor, bytes, length));
    if (count <= 0)
      return false;
    bytes += count;
    length -= count;
  }
  return true;
}

struct Key {
  std::string filename;
  guint32 width;
  guint32 height;

  auto operator<=>(const Key &) const = default;
};

struct Cached {
  Ref<GdkPixbuf> image;
  FileStamp stamp;
  std::list<Key>::iterator place;  // in the order of use
};

struct Refusal {
  FileStamp stamp;
  std::list<std::string>::iterator place;  // in the order of refusal
};

// The child that serves now, if any.
struct Child {
  GPid pid = 0;
  Fd socket;
  Source reader;
  Source deadline;
  std::optional<Key> current;  // what it decodes now
  FileStamp current_stamp;
  std::string reply;
};

class Decoder {
 public:
  Ref<GdkPixbuf> lookup(const char *filename, guint32 width, guint32 height);
  bool is_refused(const std::string &filename, const FileStamp &stamp) const;
  void refuse(const std::string &filename, const FileStamp &stamp, const std::string &reason);
  void reset();
  bool is_idle() const { return waiting_.empty() && !(child_ && child_->current); }

  Strings program;
  ZovIconDecoderLimits limits;
  ZovIconDecoderCounts counts;

 private:
  void ask(Key key);
  void serve_next();
  bool start_child();
  void end_child();
  void on_readable();
  void on_reply(const ReplyHead &head, std::string_view body);
  void fail_current(const std::string &reason);
  void remember(const Key &key, Ref<GdkPixbuf> image, const FileStamp &stamp);
  void forget(std::map<Key, Cached>::iterator entry);
  void announce();

  std::optional<Child> child_;
  std::deque<Key> waiting_;
  std::set<Key> waiting_keys_;
  std::map<Key, Cached> cache_;
  std::list<Key> cache_order_;  // the least recently used first
  size_t cached_bytes_ = 0;
  std::unordered_map<std::string, Refusal> refusals_;
  std::list<std::string> refusal_order_;  // the oldest first
  std::vector<GPid> dying_;
  Source reaper_;
  Source announcer_;
  bool reported_no_child_ = false;
};

Decoder &decoder() {
  static Decoder *decoder = new Decoder;
  return *decoder;
}

std::optional<FileStamp> regular_file_stamp(const char *filename) {
  struct stat status;
  if (stat(filename, &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return stamp_of(status);
}

std::string failure(const char *format, const std::string &filename) {
  _zov_i18n_init();
  return strprintf(format, zov_filename_display(filename).c_str());
}

}  // namespace

struct ZovIconNotifierPrivate {};
ZOV_DECLARE_TYPE(ZovIconNotifier, zov_icon_notifier, ZOV, ICON_NOTIFIER, GObject)
ZOV_DEFINE_TYPE(ZovIconNotifier, zov_icon_notifier, G_TYPE_OBJECT)

static void zov_icon_notifier_class_init(ZovIconNotifierClass *klass) {
  define_signal(klass, "decoded");
}

static void zov_icon_notifier_init(ZovIconNotifier *) {}

GObject *zov_icon_decoder() {
  static GObject *notifier = G_OBJECT(g_object_new(zov_icon_notifier_get_type(), nullptr));
  return notifier;
}

Ref<GdkPixbuf> Decoder::lookup(const char *filename, guint32 width, guint32 height) {
  std::optional<FileStamp> stamp = regular_file_stamp(filename);
  // What is missing or no file is nothing to decode, and nothing to report.
  if (!stamp || is_refused(filename, *stamp))
    return nullptr;
  Key key{filename, width, height};
  if (auto found = cache_.find(key); found != cache_.end()) {
    if (found->second.stamp == *stamp) {
      cache_order_.splice(cache_order_.end(), cache_order_, found->second.place);
      return found->second.image;
    }
    forget(found);
  }
  if (stamp->length > kLargestIconFile) {
    refuse(filename, *stamp,
           failure(_("Failed to load image \"%s\": It is too long to be an icon"), filename));
    return nullptr;
  }
  ask(std::move(key));
  return nullptr;
}

bool Decoder::is_refused(const std::string &filename, const FileStamp &stamp) const {
  auto found = refusals_.find(filename);
  return found != refusals_.end() && found->second.stamp == stamp;
}

// Said once: until the file changes, it is not tried again.
void Decoder::refuse(const std::string &filename, const FileStamp &stamp, const std::string &reason) {
  ++counts.images_refused;
  g_message("%s", reason.c_str());
  if (auto found = refusals_.find(filename); found != refusals_.end()) {
    refusal_order_.erase(found->second.place);
    refusals_.erase(found);
  }
  if (refusals_.size() >= kMostRefusals) {
    refusals_.erase(refusal_order_.front());
    refusal_order_.pop_front();
  }
  refusal_order_.push_back(filename);
  refusals_.emplace(filename, Refusal{stamp, std::prev(refusal_order_.end())});
}

void Decoder::ask(Key key) {
  if (waiting_keys_.contains(key) || (child_ && child_->current == key))
    return;
  waiting_keys_.insert(key);
  waiting_.push_back(std::move(key));
  if (waiting_.size() > kMostWaiting) {
    waiting_keys_.erase(waiting_.front());
    waiting_.pop_front();
  }
  serve_next();
}

void Decoder::serve_next() {
  while (!(child_ && child_->current) && !waiting_.empty()) {
    Key key = std::move(waiting_.back());
    waiting_.pop_back();
    waiting_keys_.erase(key);
    // It may have changed, or been refused for another box, while it waited.
    std::optional<FileStamp> stamp = regular_file_stamp(key.filename.c_str());
    if (!stamp || is_refused(key.filename, *stamp))
      continue;
    if (!child_ && !start_child()) {
      waiting_.clear();
      waiting_keys_.clear();
      return;
    }
    RequestHead head{kRequestMagic, key.width, key.height, guint32(key.filename.size())};
    if (!is_valid_request(head)) {
      refuse(key.filename, *stamp,
             failure(_("Failed to load image \"%s\": Its name is too long"), key.filename));
      continue;
    }
    child_->current = key;
    child_->current_stamp = *stamp;
    child_->reply.clear();
    if (!write_all(child_->socket.get(), &head, sizeof head) ||
        !write_all(child_->socket.get(), key.filename.data(), key.filename.size())) {
      fail_current(failure(_("Failed to load image \"%s\": The decoder ended"), key.filename));
      continue;
    }
    child_->deadline.after(limits.wall_milliseconds, G_PRIORITY_DEFAULT, [this] {
      fail_current(failure(_("Failed to load image \"%s\": It took too long to be decoded"),
                           child_->current->filename));
      serve_next();
    });
  }
}

bool Decoder::start_child() {
  if (program.empty())
    return false;
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
    return false;
  Fd ours(sockets[0]), theirs(sockets[1]);
  Strings argv = program;
  argv.push_back(std::to_string(limits.cpu_seconds));
  argv.push_back(std::to_string(limits.address_space));
  Owned<GError> error;
  GPid pid = 0;
  if (!g_spawn_async_with_fds(nullptr, c_strings(argv).data(), nullptr,
                              G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &pid,
                              theirs.get(), theirs.get(), -1, out(error))) {
    if (!std::exchange(reported_no_child_, true))
      g_warning("Failed to start the icon decoder: %s", error->message);
    return false;
  }
  ++counts.children_started;
  child_.emplace();
  child_->pid = pid;
  child_->socket = std::move(ours);
  child_->reader.watch(child_->socket.get(), G_IO_IN | G_IO_HUP | G_IO_ERR, G_PRIORITY_DEFAULT, [this] {
    on_readable();
    return true;
  });
  return true;
}

// Killed whatever it does, and reaped later, so that the window does not wait while the system takes back
// what it held. Until reaped its number is not given to another process, so killing it again is safe.
void Decoder::end_child() {
  if (!child_)
    return;
  kill(child_->pid, SIGKILL);
  dying_.push_back(child_->pid);
  child_.reset();
  if (!reaper_)
    reaper_.every(kReapInterval, G_PRIORITY_LOW, [this] {
      std::erase_if(dying_, [](GPid pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
      return !dying_.empty();
    });
}

void Decoder::fail_current(const std::string &reason) {
  if (!child_)
    return;
  std::optional<Key> key = std::move(child_->current);
  FileStamp stamp = child_->current_stamp;
  ++counts.children_killed;
  end_child();
  if (key)
    refuse(key->filename, stamp, reason);
}

void Decoder::on_readable() {
  // Never more than the head, then never more than the body it announced: whatever else comes is wrong.
  while (child_) {
    Child &serving = *child_;
    size_t wanted = sizeof(ReplyHead) - std::min(serving.reply.size(), sizeof(ReplyHead));
    ReplyHead head;
    if (serving.reply.size() >= sizeof head) {
      memcpy(&head, serving.reply.data(), sizeof head);
      wanted = sizeof head + head.body_length - serving.reply.size();
    }
    if (wanted == 0) {
      std::string reply = std::exchange(serving.reply, {});
      on_reply(head, std::string_view(reply).substr(sizeof head));
      continue;
    }
    size_t had = serving.reply.size();
    serving.reply.resize(had + std::min<size_t>(wanted, 1 << 20));
    ssize_t count = TEMP_FAILURE_RETRY(
        recv(serving.socket.get(), serving.reply.data() + had, serving.reply.size() - had, MSG_DONTWAIT));
    serving.reply.resize(had + std::max<ssize_t>(count, 0));
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return;
    if (count <= 0 || !serving.current) {
      // It ended, most likely at one of its limits, or it spoke unasked.
      std::string name = serving.current ? serving.current->filename : "";
      if (serving.current)
        fail_current(failure(_("Failed to load image \"%s\": It took too much to be decoded"), name));
      else
        fail_current("");
      serve_next();
      return;
    }
    if (had < sizeof head && serving.reply.size() >= sizeof head) {
      memcpy(&head, serving.reply.data(), sizeof head);
      if (!is_valid_reply(head, serving.current->width, serving.current->height)) {
        fail_current(failure(_("Failed to load image \"%s\": The decoder gave a damaged answer"),
                             serving.current->filename));
        serve_next();
        return;
      }
    }
  }
}

void Decoder::on_reply(const ReplyHead &head, std::string_view body) {
  Key key = std::move(*child_->current);
  FileStamp stamp = child_->current_stamp;
  child_->current.reset();
  child_->deadline.cancel();
  // The file may have changed while it was decoded: the image is kept for the file as it now is, if that is
  // the one that was read; otherwise it is refused until the file changes again, so that nothing asks again
  // and again.
  std::optional<FileStamp> now = regular_file_stamp(key.filename.c_str());
  if (head.status == kDecoded && head.stamp != stamp && now && head.stamp == *now)
    stamp = *now;
  if (head.status == kRefused) {
    refuse(key.filename, stamp, take_string(g_utf8_make_valid(body.data(), body.size())));
  } else if (head.stamp != stamp) {
    refuse(key.filename, now.value_or(stamp),
           failure(_("Failed to load image \"%s\": It changed while it was decoded"), key.filename));
  } else {
    auto image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, head.has_alpha, 8, head.width, head.height));
    if (image) {
      for (guint32 y = 0; y < head.height; ++y)
        memcpy(gdk_pixbuf_get_pixels(image) + size_t(y) * gdk_pixbuf_get_rowstride(image),
               body.data() + size_t(y) * head.rowstride, head.rowstride);
      ++counts.images_decoded;
      remember(key, image, stamp);
      announce();
    } else {
      refuse(key.filename, stamp, failure(_("Failed to load image \"%s\": Not enough memory"), key.filename));
    }
  }
  serve_next();
}

void Decoder::remember(const Key &key, Ref<GdkPixbuf> image, const FileStamp &stamp) {
  if (auto found = cache_.find(key); found != cache_.end())
    forget(found);
  cached_bytes_ += size_t(gdk_pixbuf_get_rowstride(image)) * gdk_pixbuf_get_height(image);
  cache_order_.push_back(key);
  cache_.emplace(key, Cached{std::move(image), stamp, std::prev(cache_order_.end())});
  while (cache_.size() > 1 && (cached_bytes_ > kMostCachedBytes || cache_.size() > kMostCachedImages))
    forget(cache_.find(cache_order_.front()));
}

void Decoder::forget(std::map<Key, Cached>::iterator entry) {
  GdkPixbuf *image = entry->second.image;
  cached_bytes_ -= size_t(gdk_pixbuf_get_rowstride(image)) * gdk_pixbuf_get_height(image);
  cache_order_.erase(entry->second.place);
  cache_.erase(entry);
}

void Decoder::announce() {
  if (!announcer_)
    announcer_.when_idle(G_PRIORITY_DEFAULT_IDLE,
                         [] { g_signal_emit_by_name(zov_icon_decoder(), "decoded"); });
}

void Decoder::reset() {
  if (child_) {
    ++counts.children_killed;
    end_child();
  }
  waiting_.clear();
  waiting_keys_.clear();
  cache_.clear();
  cache_order_.clear();
  cached_bytes_ = 0;
  refusals_.clear();
  refusal_order_.clear();
  counts = {};
}

void zov_icon_decoder_set_program(const Strings &argv) {
  decoder().program = argv;
}

void zov_icon_decoder_set_limits(const ZovIconDecoderLimits &limits) {
  decoder().limits = limits;
}

ZovIconDecoderCounts zov_icon_decoder_counts() {
  return decoder().counts;
}

bool zov_icon_decoder_is_idle() {
  return decoder().is_idle();
}

void zov_icon_decoder_reset() {
  decoder().reset();
}

Ref<GdkPixbuf> zov_icon_decoder_lookup(const char *filename, int width, int height) {
  g_return_val_if_fail(filename != NULL && g_path_is_absolute(filename), nullptr);
  g_return_val_if_fail(width > 0 && height > 0, nullptr);
  return decoder().lookup(filename, std::min<guint32>(width, kLargestBox),
                          std::min<guint32>(height, kLargestBox));
}

bool zov_icon_decoder_is_refused(const char *filename) {
  std::optional<FileStamp> stamp = regular_file_stamp(filename);
  return stamp && decoder().is_refused(filename, *stamp);
}

bool zov_icon_decoder_may_decode(const char *filename) {
  g_return_val_if_fail(filename != NULL, false);
  Fd file(open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
    return false;
  FileStamp stamp = stamp_of(status);
  if (decoder().is_refused(filename, stamp))
    return false;
  if (guint64(status.st_size) > kLargestIconFile) {
    decoder().refuse(filename, stamp,
                     failure(_("Failed to load image \"%s\": It is too long to be an icon"), filename));
    return false;
  }
  std::string start(kSniffedLength, '\0');
  ssize_t count = TEMP_FAILURE_RETRY(pread(file.get(), start.data(), start.size(), 0));
  start.resize(std::max<ssize_t>(count, 0));
  ZovImageBytes bytes{std::string_view(start)};
  if (!zov_image_format_guess(bytes, filename)) {
    decoder().refuse(filename, stamp,
                     failure(_("Failed to load image \"%s\": Unknown image format"), filename));
    return false;
  }
  return true;
}

// The child's side.

// What the child holds in address space before it serves: the program, its libraries, and what the sanitizers
// reserve when they are built in. The limit is counted from here.
static guint64 address_space_in_use() {
  Owned<char> statm;
  if (!g_file_get_contents("/proc/self/statm", out(statm), nullptr, nullptr))
    return 0;
  return g_ascii_strtoull(statm.get(), nullptr, 10) * guint64(sysconf(_SC_PAGESIZE));
}

static void limit(int resource, guint64 soft, guint64 hard) {
  struct rlimit bounds {
    rlim_t(soft), rlim_t(hard)
  };
  setrlimit(resource, &bounds);
}

// The processor time it has used so far, in whole seconds, rounded up.
static guint64 seconds_used() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return guint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1;
}

static bool reply(int output, ReplyHead head, std::string_view body) {
  head.body_length = guint32(body.size());
  return write_all(output, &head, sizeof head) && write_all(output, body.data(), body.size());
}

static bool serve_one(int output, const std::string &filename, guint32 width, guint32 height) {
  struct stat status {};
  Owned<GError> error;
  auto image = zov_gdk_pixbuf_decode_icon_file(filename.c_str(), width, height, &status, out(error));
  if (image)
    image = zov_gdk_pixbuf_scale_down(image, true, width, height);
  ReplyHead head;
  if (status.st_ino != 0 || status.st_dev != 0)
    head.stamp = stamp_of(status);
  if (!image || gdk_pixbuf_get_bits_per_sample(image) != 8 ||
      gdk_pixbuf_get_n_channels(image) != 3 + gdk_pixbuf_get_has_alpha(image)) {
    std::string reason =
        error ? error->message : failure(_("Failed to load image \"%s\": Unknown reason"), filename);
    return reply(output, head, std::string_view(reason).substr(0, kLongestMessage));
  }
  head.status = kDecoded;
  head.width = gdk_pixbuf_get_width(image);
  head.height = gdk_pixbuf_get_height(image);
  head.has_alpha = gdk_pixbuf_get_has_alpha(image);
  head.rowstride = head.width * gdk_pixbuf_get_n_channels(image);
  std::string pixels(size_t(head.rowstride) * head.height, '\0');
  for (guint32 y = 0; y < head.height; ++y)
    memcpy(pixels.data() + size_t(y) * head.rowstride,
           gdk_pixbuf_get_pixels(image) + size_t(y) * gdk_pixbuf_get_rowstride(image), head.rowstride);
  return reply(output, head, pixels);
}

int zov_icon_decoder_serve(int argc, char **argv, int input, int output) {
  guint64 cpu_seconds = 0, address_space = 0;
  if (argc != 3 || !g_ascii_string_to_unsigned(argv[1], 10, 1, G_MAXINT, &cpu_seconds, nullptr) ||
      !g_ascii_string_to_unsigned(argv[2], 10, 1, G_MAXUINT64 / 2, &address_space, nullptr)) {
    g_printerr("Usage: %s <cpu-seconds> <address-space-bytes>\n", argv[0]);
    return EXIT_FAILURE;
  }
  // Not to outlive the program when that is killed while this decodes; when it has gone while this waits,
  // the request's end of the wire closes. Set here rather than between fork and exec, so that the system may
  // start this without copying the program's memory first.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  limit(RLIMIT_CORE, 0, 0);
  // Its own limit, which it cannot raise again.
  guint64 most = address_space_in_use() + address_space;
  limit(RLIMIT_AS, most, most);
  for (;;) {
    RequestHead head;
    if (!read_all(input, &head, sizeof head))
      return EXIT_SUCCESS;  // the program has gone
    if (!is_valid_request(head))
      return EXIT_FAILURE;
    std::string filename(head.path_length, '\0');
    if (!read_all(input, filename.data(), filename.size()) || filename.find('\0') != std::string::npos)
      return EXIT_FAILURE;
    // Counted afresh for each image; beyond it the system ends the process.
    limit(RLIMIT_CPU, seconds_used() + cpu_seconds, RLIM_INFINITY);
    if (!serve_one(output, filename, head.width, head.height))
      return EXIT_FAILURE;
  }
}
