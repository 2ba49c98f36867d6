// Tests only (the page's ?test=1): the frame of a capture grid at `fps`,
// `frame` frames after the show's start, as RGBA bytes with the top row first.
Module.veskTestFrame = function (frame, fps) {
  var pointer = _vesk_test_frame(frame, fps);
  if (!pointer) return null;
  return HEAPU8.slice(pointer, pointer + Module.canvas.width * Module.canvas.height * 4);
};
