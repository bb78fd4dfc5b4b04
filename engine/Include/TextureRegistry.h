#pragma once

#include "NameIdTable.h"

namespace qor {

class Texture;

// The engine's table of textures by id; values are Texture pointers owned
// by the table. Created empty on first use. The functions below guard it,
// so any thread may use them (a scene loader finds textures while the main
// thread registers a video's); a direct use of the table is unguarded.
NameIdTable& getTextureTable();
// The texture registered under the id, or null.
Texture* findTexture(const char* id);
// Registers a texture the caller made; the table owns it from now on. False
// (and the texture deleted) when the id is taken.
bool registerTexture(const char* id, Texture* texture);
// Takes the texture out of the table and hands it back to the caller, who
// deletes it; null when none has the id.
Texture* unregisterTexture(const char* id);
// Reads "textures" > "texture" records (id, resource-id, rows, columns,
// cell-width, cell-height, texture-width, texture-height). No platform
// texture is made. Returns how many textures were added.
int loadTextureDefinitions(const char* path = "data/autogen/textures.xml");
// Decodes, on the calling thread, the image of every texture a scene file
// names (an element's text that is a texture id, or a sprite definition's
// id), so that its first draw only uploads the pixels. The file is found in
// the resource list; one that is missing or malformed reads nothing here
// (the scene's loader reports it). Returns how many textures were read.
int prefetchSceneFileTextures(const char* sceneResourceId);
// Deletes every texture and empties the table.
void deleteAllTextures();
// Every texture drops its platform texture and held bytes (after the
// graphics were reset); the next use creates them again.
void restoreAllTextures();

} // namespace qor
