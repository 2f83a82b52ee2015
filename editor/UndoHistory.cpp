/*
 * Keeps the editor's undo history as a deque of whole bitmap copies, with a running byte count
 * checked against a budget. push first empties the slot it will overwrite, then drops storage
 * above the undo position and then the oldest snapshots until the new copy's cost fits. If memory
 * still runs out, it keeps dropping and retrying; place does the store and moves the position up.
 * Every change to a slot keeps bytes_ equal to the sum of snapshotBytes over images_. reset must
 * come before push, because snapshots are sized from width_ and height_.
 */
#include "editor/UndoHistory.h"

#include <cstdint>
#include <new>
#include <utility>

#include "platform/core/Memory.h"

namespace pxwk {

namespace {

// Counts the Bitmap object, one byte per pixel for indexed images and four otherwise, and the
// colour table; e.g. an indexed 100 x 100 image with 256 colours costs sizeof(Bitmap) + 10,000 +
// 256 * sizeof(Color). Width and height come separately so an incoming copy is priced at the
// history's size, not the working image's.
std::size_t bytesFor(int width, int height, const platform::Bitmap& like) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::size_t perPixel = like.indexed() ? sizeof(std::uint8_t) : sizeof(std::uint32_t);
  return sizeof(platform::Bitmap) + pixels * perPixel + like.colorTable().size() * sizeof(platform::Color);
}

}  // namespace

std::size_t undoBudgetFor(std::size_t memoryBytes) {
  // Zero stands for a memory size nobody reported, so the fixed 256 MiB applies instead of half of
  // nothing.
  if (memoryBytes == 0) return std::size_t{256} << 20;
  return memoryBytes / 2;
}

UndoHistory::UndoHistory() : UndoHistory(undoBudgetFor(platform::memoryLimitBytes())) {}

UndoHistory::UndoHistory(std::size_t budgetBytes) : budget_(budgetBytes) {}

std::size_t UndoHistory::snapshotBytes(const platform::Bitmap& image) {
  return bytesFor(image.width(), image.height(), image);
}

void UndoHistory::reset(int width, int height) {
  if (width != width_ || height != height_) {
    // Swapping with an empty deque gives back the deque's own storage, not only its elements.
    std::deque<platform::Bitmap>().swap(images_);
    bytes_ = 0;
    width_ = width;
    height_ = height;
  }
  // Runs for a same-size reset too, so the kept images become storage for later pushes to
  // overwrite.
  position_ = -1;
}

std::size_t UndoHistory::incomingBytes(const platform::Bitmap& working) const {
  return bytesFor(width_, height_, working);
}

platform::Bitmap UndoHistory::snapshotOf(const platform::Bitmap& working) const {
  // An image of the history's size is copied whole; any other size becomes its top-left part over
  // white.
  if (working.width() == width_ && working.height() == height_) return working;
  platform::Bitmap snapshot(width_, height_, working.pixelFormat());
  snapshot.setColorTable(working.colorTable());
  snapshot.fillRect({0, 0, width_, height_}, platform::clWhite);
  snapshot.draw(0, 0, working);
  return snapshot;
}

void UndoHistory::releaseSlot(std::size_t index) {
  bytes_ -= snapshotBytes(images_[index]);
  // The slot's pixels are freed before the new copy is made; the empty bitmap's own cost is
  // counted back, so bytes_ stays the sum.
  images_[index] = platform::Bitmap();
  bytes_ += snapshotBytes(images_[index]);
}

bool UndoHistory::dropOne() {
  // Pops the top image while any lies above the target slot; otherwise pops the oldest and lowers
  // position_ so it still indexes the same snapshot. E.g. position 2 with 3 images: target 3,
  // nothing above, so the front goes and position becomes 1. False only when target is 0.
  const std::size_t target = static_cast<std::size_t>(position_ + 1);
  if (images_.size() > target + 1) {
    bytes_ -= snapshotBytes(images_.back());
    images_.pop_back();
    return true;
  }
  if (target > 0) {
    bytes_ -= snapshotBytes(images_.front());
    images_.pop_front();
    --position_;
    return true;
  }
  return false;
}

void UndoHistory::place(platform::Bitmap&& snapshot) {
  const std::size_t target = static_cast<std::size_t>(position_ + 1);
  const std::size_t cost = snapshotBytes(snapshot);
  // A target past the end appends; otherwise it overwrites a storage slot, whose remaining cost is
  // taken off first.
  if (target == images_.size()) {
    images_.push_back(std::move(snapshot));
  } else {
    bytes_ -= snapshotBytes(images_[target]);
    images_[target] = std::move(snapshot);
  }
  bytes_ += cost;
  ++position_;
}

void UndoHistory::push(const platform::Bitmap& working) {
  // The overwritten image goes before the copy is made, so the copy never sits beside it.
  const std::size_t target = static_cast<std::size_t>(position_ + 1);
  if (target < images_.size()) releaseSlot(target);
  const std::size_t incoming = incomingBytes(working);
  // The empty body is intended: it drops until the copy fits or nothing is left, and the copy then
  // goes in even over budget.
  while (bytes_ + incoming > budget_ && dropOne()) {
  }
  // Each bad_alloc drops one more image and retries; once nothing can go, the push is abandoned.
  for (;;) {
    try {
      place(snapshotOf(working));
      return;
    } catch (const std::bad_alloc&) {
      // Memory ran out below the budget: older snapshots give way to this one.
      if (!dropOne()) return;
    }
  }
}

bool UndoHistory::undo(platform::Bitmap& working) {
  if (position_ < 0) return false;
  // Images above the new position stay in the deque until a later push overwrites them.
  working.draw(0, 0, images_[static_cast<std::size_t>(position_)]);
  --position_;
  return true;
}

}  // namespace pxwk
