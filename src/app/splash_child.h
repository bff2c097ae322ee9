// The splash child: a second copy of the program that only shows the splash image until its
// parent closes the child's standard input.
#pragma once

#include <QString>

// Runs the splash child; returns its exit status (0 when there is nothing to show).
int run_splash_child(int argc, char** argv, const QString& image_path);

// The high-density variant beside an image: "img.png" -> "img_retina.png".
QString retina_variant_path(const QString& image_path);
