#include "platform/VKL_ImGuiES2.h"

#include <GLES2/gl2.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <vector>

namespace {
struct AttribArray {
  GLint enabled = 0;
  GLint buffer = 0;
  GLint size = 4;
  GLint type = GL_FLOAT;
  GLint normalized = 0;
  GLint stride = 0;
  void* pointer = nullptr;
};

// ES 2.0 has no vertex array object for the renderer to draw in: it points
// attribute arrays at its own buffer and binds its own element buffer. The
// caller's arrays are saved and switched off while it draws (one left on,
// unused by its shader, could still be read past its end) and come back after.
class KeptVertexArrays {
 public:
  KeptVertexArrays() {
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer_);
    GLint count = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
    arrays_.resize(count);
    for (GLuint i = 0; i < arrays_.size(); ++i) {
      AttribArray& a = arrays_[i];
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
      glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
      glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &a.pointer);
      if (a.enabled) glDisableVertexAttribArray(i);
    }
  }

  ~KeptVertexArrays() {
    for (GLuint i = 0; i < arrays_.size(); ++i) {
      const AttribArray& a = arrays_[i];
      glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
      glVertexAttribPointer(i, a.size, a.type, a.normalized ? GL_TRUE : GL_FALSE, a.stride, a.pointer);
      if (a.enabled) {
        glEnableVertexAttribArray(i);
      } else {
        glDisableVertexAttribArray(i);
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer_);
  }

  KeptVertexArrays(const KeptVertexArrays&) = delete;
  KeptVertexArrays& operator=(const KeptVertexArrays&) = delete;

 private:
  GLint arrayBuffer_ = 0;
  GLint elementBuffer_ = 0;
  std::vector<AttribArray> arrays_;
};
}  // namespace

bool ImGuiES2Init() { return ImGui_ImplOpenGL3_Init("#version 100"); }

void ImGuiES2Shutdown() { ImGui_ImplOpenGL3_Shutdown(); }

void ImGuiES2NewFrame() { ImGui_ImplOpenGL3_NewFrame(); }

void ImGuiES2Draw(ImDrawData* data) {
  KeptVertexArrays kept;
  ImGui_ImplOpenGL3_RenderDrawData(data);
}
