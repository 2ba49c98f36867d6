/*
 * Resolves each OpenGL ES 2.0 entry point by name through DisplayGetProcAddress and stores it in
 * its GLES2Functions member. The && chain short-circuits, so loading stops at the first name that
 * cannot be found.
 */
#include "render/gles2/VKL_GLES2Functions.h"

#include "platform/VKL_Display.h"

namespace {
template <typename Entry>
bool Fetch(Entry& entry, const char* name) {
  // The untyped address is cast to the member's own function-pointer type, which comes from Entry.
  entry = reinterpret_cast<Entry>(DisplayGetProcAddress(name));
  return entry != nullptr;
}
}  // namespace

bool LoadGLES2Functions(GLES2Functions* f) {
  // Members fetched before a missing name keep their addresses, and later ones keep their previous
  // values. A true result means every member is non-null.
  return Fetch(f->createShader, "glCreateShader") && Fetch(f->shaderSource, "glShaderSource") &&
         Fetch(f->compileShader, "glCompileShader") && Fetch(f->getShaderiv, "glGetShaderiv") &&
         Fetch(f->getShaderInfoLog, "glGetShaderInfoLog") && Fetch(f->deleteShader, "glDeleteShader") &&
         Fetch(f->createProgram, "glCreateProgram") && Fetch(f->attachShader, "glAttachShader") &&
         Fetch(f->bindAttribLocation, "glBindAttribLocation") && Fetch(f->linkProgram, "glLinkProgram") &&
         Fetch(f->deleteProgram, "glDeleteProgram") && Fetch(f->getProgramiv, "glGetProgramiv") &&
         Fetch(f->getProgramInfoLog, "glGetProgramInfoLog") && Fetch(f->useProgram, "glUseProgram") &&
         Fetch(f->getUniformLocation, "glGetUniformLocation") && Fetch(f->uniform1i, "glUniform1i") &&
         Fetch(f->uniform1f, "glUniform1f") && Fetch(f->uniform1fv, "glUniform1fv") &&
         Fetch(f->uniform2fv, "glUniform2fv") && Fetch(f->uniform3fv, "glUniform3fv") &&
         Fetch(f->uniform4fv, "glUniform4fv") && Fetch(f->uniformMatrix3fv, "glUniformMatrix3fv") &&
         Fetch(f->uniformMatrix4fv, "glUniformMatrix4fv") && Fetch(f->genBuffers, "glGenBuffers") &&
         Fetch(f->bindBuffer, "glBindBuffer") && Fetch(f->bufferData, "glBufferData") &&
         Fetch(f->deleteBuffers, "glDeleteBuffers") && Fetch(f->vertexAttribPointer, "glVertexAttribPointer") &&
         Fetch(f->enableVertexAttribArray, "glEnableVertexAttribArray") &&
         Fetch(f->disableVertexAttribArray, "glDisableVertexAttribArray") &&
         Fetch(f->vertexAttrib4fv, "glVertexAttrib4fv") && Fetch(f->activeTexture, "glActiveTexture") &&
         Fetch(f->clearDepthf, "glClearDepthf");
}
