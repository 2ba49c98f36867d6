// The music in a browser: the MP3 decoded by the browser (decodeAudioData)
// in an AudioContext running at the song's own rate, so that sample frames
// count the same as on the desktop, and played from a frame through WebAudio.
// The position is the frame the listener hears: the context's clock since
// the start, less the output's latency, never going back.
Module.veskAudio = (function () {
  var context = null;
  var buffer = null;
  var key = '';
  var state = 0;  // 0 decoding or not asked, 1 ready, -1 failed
  var failure = '';
  var node = null;
  var startedAt = 0;   // context time when `node` started
  var fromFrame = 0;   // the frame it started from
  var heldFrame = 0;   // the position while nothing plays
  var lastFrame = 0;   // the last position answered

  // The sample rate of the first MPEG audio frame after any ID3v2 tag.
  function sampleRateOf(bytes) {
    var at = 0;
    if (bytes.length > 10 && bytes[0] === 0x49 && bytes[1] === 0x44 && bytes[2] === 0x33)
      at = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
    var rates = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]};
    for (; at + 4 <= bytes.length; ++at) {
      if (bytes[at] !== 0xff || (bytes[at + 1] & 0xe0) !== 0xe0) continue;
      var version = (bytes[at + 1] >> 3) & 3;
      var index = (bytes[at + 2] >> 2) & 3;
      if (rates[version] && index < 3) return rates[version][index];
    }
    return 0;
  }

  function frames() { return buffer ? buffer.length : 0; }

  function stopNode() {
    if (!node) return;
    node.onended = null;
    try { node.stop(); } catch (e) {}
    node.disconnect();
    node = null;
  }

  function position() {
    if (!node) return heldFrame;
    var latency = context.outputLatency || context.baseLatency || 0;
    var heard = Math.max(0, context.currentTime - startedAt - latency);
    var frame = Math.min(frames(), fromFrame + Math.floor(heard * buffer.sampleRate));
    lastFrame = Math.max(lastFrame, frame);
    return lastFrame;
  }

  return {
    // Starts decoding the music at byte `offset` of the show file `path`.
    prepare: function (path, offset) {
      if (key === path + '@' + offset) return;
      key = path + '@' + offset;
      state = 0;
      buffer = null;
      try {
        var bytes = FS.readFile(path).slice(offset);
        var rate = sampleRateOf(bytes);
        if (!rate) throw new Error('no MP3 audio in ' + path + ' after byte ' + offset);
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!context || context.sampleRate !== rate) context = new Context({sampleRate: rate});
        context.decodeAudioData(bytes.buffer, function (decoded) {
          buffer = decoded;
          state = 1;
        }, function (error) {
          failure = 'the browser cannot decode the MP3 audio' + (error ? ' (' + error.message + ')' : '');
          state = -1;
        });
      } catch (error) {
        failure = error.message;
        state = -1;
      }
    },
    state: function () { return state; },
    failure: function () { return failure; },
    // Sound may start only after a gesture on the page: called from it.
    unlock: function () { if (context) context.resume(); },
    open: function (path, offset) {
      if (state !== 1 || key !== path + '@' + offset) return false;
      stopNode();
      heldFrame = lastFrame = 0;
      return true;
    },
    rate: function () { return buffer.sampleRate; },
    channels: function () { return buffer.numberOfChannels; },
    frames: frames,
    play: function () {
      if (node) return true;
      if (!context) return false;
      context.resume();
      node = context.createBufferSource();
      node.buffer = buffer;
      node.connect(context.destination);
      fromFrame = heldFrame;
      startedAt = context.currentTime;
      node.start(0, heldFrame / buffer.sampleRate);
      return true;
    },
    stop: function () {
      heldFrame = position();
      stopNode();
    },
    seek: function (frame) {
      var playing = node !== null;
      stopNode();
      heldFrame = lastFrame = Math.min(frame, frames());
      if (playing) this.play();
    },
    position: position,
    // Interleaved signed 16-bit samples of `count` frames from `frame` into
    // the heap at `pointer`; silence past the end.
    read: function (frame, count, pointer) {
      var channels = buffer.numberOfChannels;
      var out = HEAP16.subarray(pointer >> 1, (pointer >> 1) + count * channels);
      out.fill(0);
      for (var c = 0; c < channels; ++c) {
        var data = buffer.getChannelData(c);
        for (var k = 0; k < count && frame + k < data.length; ++k) {
          var v = Math.max(-1, Math.min(1, data[frame + k]));
          out[k * channels + c] = v < 0 ? v * 32768 : v * 32767;
        }
      }
    },
  };
})();
