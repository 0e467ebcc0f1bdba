// The start-up check: before the first screen opens, the UI package and what
// the first screens are made of (the "loading" and "main" components, the
// cell movie clip "block") must load, and every image and movie-clip frame of
// the package must be there with a readable image header. A broken install would otherwise sit on the loading screen for
// ever, logging errors at every frame. While the backend says assets are still
// arriving, only the loading screen is built and only the files already
// there are checked.
#pragma once

#include <string>

// "" when everything loads; otherwise what is broken, naming the file.
std::string checkFirstScreens();
