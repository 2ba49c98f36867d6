// The show's files into the player's file system before it starts: the
// page has downloaded and checked show.data and its list show.json
// (Module.veskShow: {list, data}).
Module.preRun = (Module.preRun || []).concat(function () {
  var show = Module.veskShow;
  show.list.files.forEach(function (file) {
    var folder = file.path.split('/').slice(0, -1).join('/');
    if (folder) FS.mkdirTree('/' + folder);
    FS.writeFile('/' + file.path, new Uint8Array(show.data, file.offset, file.size));
  });
  Module.veskShow = null;
});
