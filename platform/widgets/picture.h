// TPicture: an area of a dialog, bound by id to the template's picture, that shows an image
// whole, centred, at the size it was read for (image.h). Screen readers find it as an image
// named by the text the program gives it.
#pragma once

#include "platform/widgets/control.h"
#include "platform/widgets/image.h"

class TPicture : public TControl {
public:
  TPicture(TWindow* parent, int resourceId);

  // The size of the area in pixels, for reading an image that fits; 0 by 0 while there is no
  // window.
  int GetWidth() const;
  int GetHeight() const;

  // Shows `image`, named `name` for screen readers ("PNG image, 640 × 480 pixels"); a null image
  // empties the area.
  void SetImage(const TImage& image, const char* name);
  // Whether an image shows.
  bool HasImage() const;
};
