#pragma once

namespace tessivane {

// Decides which element class represents a prepared node, or that it gets none.
class FFElementFactory {
 public:
  static FFElementFactory& GetInstance();
  virtual ~FFElementFactory() = default;

  // Limit on the URL bar's auto-complete records for the current capture; negative
  // means no limit.
  void SetMaxItemCount(int count) { maxItemCount_ = count; }
  int GetMaxItemCount() const { return maxItemCount_; }

 private:
  FFElementFactory() = default;
  int maxItemCount_ = -1;
};

}  // namespace tessivane
