// GLists in range-for loops, borrowed or owned.
#pragma once

#include <iterator>
#include <type_traits>

#include "util/kit/owned.h"
#include "util/kit/ref.h"

template <typename T, typename Node = GList>
struct ListIterator {
  using iterator_category = std::forward_iterator_tag;
  using value_type = T *;
  using difference_type = std::ptrdiff_t;

  T *operator*() const { return static_cast<T *>(node->data); }
  ListIterator &operator++() { return *this = {node->next}; }
  ListIterator operator++(int) { return std::exchange(*this, {node->next}); }
  bool operator==(const ListIterator &) const = default;

  const Node *node = nullptr;
};

template <typename T, typename Node>
struct ListItems {
  ListIterator<T, Node> begin() const { return {head}; }
  ListIterator<T, Node> end() const { return {}; }

  const Node *head;
};

// The elements of a borrowed list: `for (LorvanFile *file : items<LorvanFile>(files))`.
template <typename T>
ListItems<T, GList> items(const GList *list) {
  return {list};
}

template <typename T>
ListItems<T, GSList> items(const GSList *list) {
  return {list};
}

// A GList that frees itself, with its length and its end at hand. The handle says who owns the elements:
// List<Ref<T>> and List<Owned<T>> do, List<T *> does not.
template <typename Handle>
class List {
 public:
  using Element = typename std::pointer_traits<Handle>::element_type;

  List() = default;
  List(std::nullptr_t) {}
  List(List &&other) noexcept : queue_(std::exchange(other.queue_, {})) {}
  ~List() { clear(); }

  List &operator=(List &&other) noexcept {
    List taken(std::move(other));
    std::swap(queue_, taken.queue_);
    return *this;
  }

  // Takes over a list that the caller was given.
  static List adopt(GList *list) {
    List result;
    result.reset(list);
    return result;
  }

  // A list of its own with the elements of a borrowed one; a List<Ref<T>> retains each.
  static List copy(const GList *list) {
    List result;
    for (Element *element : items<Element>(list)) {
      if constexpr (std::is_pointer_v<Handle>)
        result.push_back(element);
      else
        result.push_back(retain(element));
    }
    return result;
  }

  static List of(Handle element) {
    List result;
    result.push_back(std::move(element));
    return result;
  }

  GList *get() const { return queue_.head; }
  operator GList *() const & { return queue_.head; }
  operator GList *() const && = delete;

  bool empty() const { return queue_.length == 0; }
  size_t size() const { return queue_.length; }
  Element *front() const { return static_cast<Element *>(queue_.head->data); }
  Element *back() const { return static_cast<Element *>(queue_.tail->data); }
  ListIterator<Element> begin() const { return {queue_.head}; }
  ListIterator<Element> end() const { return {}; }

  void push_back(Handle element) { g_queue_push_tail(&queue_, unwrap(element)); }
  void push_front(Handle element) { g_queue_push_head(&queue_, unwrap(element)); }
  Handle pop_front() { return wrap(g_queue_pop_head(&queue_)); }
  Handle pop_back() { return wrap(g_queue_pop_tail(&queue_)); }
  void reverse() { g_queue_reverse(&queue_); }

  void append(List other) {
    while (!other.empty())
      push_back(other.pop_front());
  }

  // Drops the first occurrence of `element`, found by a walk.
  void remove(Element *element) {
    if (g_queue_remove(&queue_, element))
      wrap(element);
  }

  void clear() {
    while (!empty())
      pop_front();
  }

  [[nodiscard]] GList *release() { return std::exchange(queue_, {}).head; }

  // With these two, out() can fill a List.
  using element_type = GList;
  void reset(GList *adopted) {
    clear();
    queue_ = {adopted, g_list_last(adopted), g_list_length(adopted)};
  }

 private:
  static gpointer unwrap(Handle &element) {
    if constexpr (std::is_pointer_v<Handle>)
      return element;
    else
      return element.release();
  }

  static Handle wrap(gpointer data) {
    Handle element{};
    if constexpr (std::is_pointer_v<Handle>)
      element = static_cast<Element *>(data);
    else
      element.reset(static_cast<Element *>(data));
    return element;
  }

  GQueue queue_{};
};
