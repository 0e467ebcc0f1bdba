// The readable description of an effect: a JSON document that names every
// table and field of an effect file (README.md of this folder shows the
// format). Parsed strictly: an unknown key, a value of the wrong type or a
// missing name is an error naming where it is, so a typo never becomes a
// silently defaulted field. Fields left out take the defaults of
// particle_data.h. Pure; used by the make_effect tool and the tests.
#pragma once

#include <string>

#include "particles/particle_data.h"

// Fills `out` (its version from "version", default 106); false with a
// message in `error` when the text is not a valid description.
bool parseParticleJson(const std::string& text, ParticleTables& out, std::string& error);

// The names of the time-line types in descriptions ("rate", "size", ...);
// -1 for an unknown name.
int timeLineTypeByName(const std::string& name);
