// The page around the player: downloads the show's data file with a
// loading bar, checks it against its list, starts the player, offers the start button (sound
// needs a gesture), switches full screen, and shows every failure as a
// message on the page. Options come from the address:
//   ?mode=WxH   frame size (default the player's)
//   ?start=S    begin at S seconds of the music
//   ?loop=1     play again from the start when the music ends
//   ?test=1     tests only: frames on demand on a virtual clock
(function () {
  'use strict';
  var DATA_FILE = 'show.data';
  var LIST_FILE = 'show.json';
  var params = new URLSearchParams(window.location.search);
  var bar = document.getElementById('bar');
  var fill = document.getElementById('fill');
  var startButton = document.getElementById('start');
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');
  // What the page has reached, and when (ms after the page's start); tests read it.
  var page = window.veskPage = {stage: 'downloading', error: null, notices: [], times: {}};

  function setProgress(fraction) { fill.style.width = Math.round(Math.min(1, fraction) * 100) + '%'; }

  function fail(text) {
    if (page.error) return;
    page.error = text;
    page.stage = 'error';
    bar.style.display = 'none';
    startButton.style.display = 'none';
    message.textContent = text;
    message.style.display = 'block';
  }

  function notice(caption, text) {
    page.notices.push(caption + ': ' + text);
    if (page.error) return;
    message.textContent = caption + ': ' + text + '\n\n(click to close)';
    message.style.display = 'block';
  }
  message.addEventListener('click', function () { if (!page.error) message.style.display = 'none'; });

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
  }
  document.addEventListener('keydown', function (event) {
    if (event.key === 'f' || event.key === 'F') toggleFullScreen();
    else if (event.key === 'Escape' && document.fullscreenElement) document.exitFullscreen();
  });
  canvas.addEventListener('dblclick', toggleFullScreen);

  var args = [];
  if (params.has('mode')) args.push('--mode', params.get('mode'));
  if (params.has('start')) args.push('--start', params.get('start'));
  if (params.get('loop') === '1') args.push('--loop');
  var lastError = '';

  var stages = {
    building: function () { setProgress(0.85); },
    built: function () { setProgress(0.95); },
    ready: function () {
      setProgress(1);
      bar.style.display = 'none';
      startButton.style.display = 'block';
      startButton.focus();
    },
    test: function () { bar.style.display = 'none'; },
    ended: function () {
      message.textContent = 'The end. Reload the page to see the show again.';
      message.style.display = 'block';
    },
    error: function () { fail('The player cannot start: ' + (lastError || 'see the console')); },
  };

  window.Module = {
    arguments: args,
    canvas: canvas,
    veskTest: params.get('test') === '1',
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.error(text);
      lastError = text;
    },
    veskStage: function (name) {
      if (page.error) return;
      page.stage = name;
      page.times[name] = Math.round(performance.now());
      if (stages[name]) stages[name]();
    },
    veskNotice: notice,
    onAbort: function (what) { fail('The player stopped: ' + what); },
  };

  startButton.addEventListener('click', function () {
    startButton.style.display = 'none';
    window.Module.veskAudio.unlock();
    window.Module._vesk_start();
    canvas.focus();
  });

  window.addEventListener('error', function (event) {
    fail('The player stopped: ' + (event.message || 'an error in the page'));
  });

  function addScript(source) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = source;
      script.onload = resolve;
      script.onerror = function () { reject(new Error(source + ' cannot be loaded')); };
      document.body.appendChild(script);
    });
  }

  function damaged(why) { return new Error('The show\'s data file ' + DATA_FILE + ' is damaged: ' + why + '.'); }

  function fetchOrFail(name) {
    return fetch(name).then(function (response) {
      if (!response.ok)
        throw new Error('The show\'s ' + (name === DATA_FILE ? 'data file ' : 'file list ') + name +
                        ' cannot be downloaded (HTTP ' + response.status +
                        (response.statusText ? ' ' + response.statusText : '') + ').');
      return response;
    }, function () {
      throw new Error('The show\'s file ' + name + ' cannot be downloaded (network error).');
    });
  }

  // The list of the show's files: where each lies in the data file.
  function checkList(list) {
    if (!list || !(list.size >= 0) || !Array.isArray(list.files)) throw new Error(LIST_FILE + ' is not a list of the show\'s files.');
    list.files.forEach(function (file) {
      var parts = String(file.path).split('/');
      if (parts.some(function (part) { return part === '' || part === '.' || part === '..'; }) ||
          !(file.offset >= 0 && file.size >= 0 && file.offset + file.size <= list.size))
        throw new Error(LIST_FILE + ' names a file it cannot hold: ' + file.path);
    });
    return list;
  }

  var crcTable = null;
  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (var n = 0; n < 256; ++n) {
        var c = n;
        for (var k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    var crc = 0xffffffff;
    for (var i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  // The data file in chunks, with the loading bar following them.
  function download(list) {
    return fetchOrFail(DATA_FILE).then(function (response) {
      var reader = response.body.getReader();
      var whole = new Uint8Array(list.size);
      var received = 0;
      function next() {
        return reader.read().then(function (part) {
          if (part.done) return;
          if (received + part.value.length > whole.length) throw damaged('more than the ' + list.size + ' bytes listed');
          whole.set(part.value, received);
          received += part.value.length;
          setProgress(0.8 * received / Math.max(1, list.size));
          return next();
        });
      }
      return next().then(function () {
        if (received !== list.size) throw damaged(received + ' of ' + list.size + ' bytes');
        if (crc32(whole) !== list.crc32) throw damaged('its contents differ from the list');
        return whole.buffer;
      });
    });
  }

  fetchOrFail(LIST_FILE).then(function (response) {
    return response.json().catch(function () { throw new Error(LIST_FILE + ' is not a list of the show\'s files.'); });
  }).then(function (list) {
    return download(checkList(list)).then(function (data) {
      window.Module.veskShow = {list: list, data: data};
      page.stage = 'downloaded';
      page.times.downloaded = Math.round(performance.now());
      return addScript('vesk.js');
    });
  }).catch(function (error) { fail(error.message); });
})();
