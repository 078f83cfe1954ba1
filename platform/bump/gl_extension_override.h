#pragma once

// The GL_EXTENSIONS string the system sees on this host: the driver's, with
// GL_ATI_envmap_bumpmap added where the layer implements it, less the names
// hidden by the setting
//
//   LUMORA_EXTENSION_OVERRIDE="-GL_ATI_envmap_bumpmap -GL_EXT_texture_env_combine"
//
// modelled on Mesa's MESA_EXTENSION_OVERRIDE: blank-separated tokens, each
// "-NAME" hiding NAME. The setting can only take names away; tokens without
// the leading "-" are ignored, since offering an extension the driver lacks
// would be a lie the system would act on. It lets the missing-extension path
// run for real on a driver that has everything.

#include <string>

#include "platform/bump/gl_extension_tokens.h"

// Name of the setting in the environment.
extern const char kExtensionOverrideVariable[];

// Whether the override text (null: unset) hides `name`.
bool OverrideHides(const char* override, const char* name);

// `driverList` without the hidden names, with `addedName` appended unless it
// is null, hidden or already there; tokens joined by single spaces.
std::string BuildAdvertisedExtensions(const char* driverList, const char* override,
                                      const char* addedName);
