// The page around kav in a browser (put before the program by the link, as its pre-js): the
// canvas at a whole-number scale, the pointer as a CSS cursor, the program's wait for the next
// event, and the working directory kept in the browser's IndexedDB, with the two controls beside
// the screen that bring files in and take them out.
'use strict';

(function () {
  // The working directory: every file kav reads or writes by a plain name lives here.
  const kDir = '/kav';
  const kMaxCursorPx = 128;  // the largest cursor picture browsers take
  const $ = (id) => document.getElementById(id);

  const page = {
    width: 0, height: 0, aspectX: 1, aspectY: 1,
    scale: 1,            // device pixels per shaped screen pixel
    ended: false,
    unsaved: false,      // the title ends in " *"
    milestones: [],      // {what, t (ms since navigation), ...}: what bench/web_bench.py times
    waker: null,
    pointerRows: null, pointerHotX: 0, pointerHotY: 0, pointerUrl: '',
    warped: false,
    filesKept: true,     // IndexedDB answered
    syncing: false, syncAgain: false, syncedPrint: '',
  };
  Module.kavPage = page;

  function note(what, extra) {
    if (page.milestones.length < 10000) {
      page.milestones.push(Object.assign({ what: what, t: performance.now() }, extra || {}));
    }
  }

  // ---- The screen --------------------------------------------------------------------------

  // The largest whole scale of the shaped pixels that the screen area holds, in device pixels,
  // so that every screen pixel is the same number of the display's pixels wide and tall.
  function place() {
    const area = $('screen'), canvas = $('canvas');
    if (!page.width) return;
    const ratio = window.devicePixelRatio || 1;
    const shapedW = page.width * page.aspectX, shapedH = page.height * page.aspectY;
    const fit = Math.floor(Math.min(area.clientWidth * ratio / shapedW,
                                    area.clientHeight * ratio / shapedH));
    page.scale = Math.max(1, fit);
    canvas.style.width = (shapedW * page.scale / ratio) + 'px';
    canvas.style.height = (shapedH * page.scale / ratio) + 'px';
    applyCursor();
  }

  page.screen = function (width, height, aspectX, aspectY) {
    const canvas = $('canvas');
    page.started = true;
    page.width = width; page.height = height; page.aspectX = aspectX; page.aspectY = aspectY;
    canvas.width = width;
    canvas.height = height;
    page.context = canvas.getContext('2d', { alpha: false });
    place();
    note('screen', { width: width, height: height });
  };

  page.put = function (rgba, x, y, width, height) {
    page.context.putImageData(new ImageData(rgba, width, height), x, y);
  };

  page.presented = function () {
    note('present', { width: page.width, height: page.height });
  };

  // Client coordinates (CSS pixels) to screen pixels, clamped to the screen.
  page.point = function (clientX, clientY) {
    const r = $('canvas').getBoundingClientRect(), a = $('screen').getBoundingClientRect();
    const clamp = (v, most) => Math.min(Math.max(v, 0), most);
    return {
      x: clamp(Math.floor((clientX - r.left) * page.width / r.width), page.width - 1),
      y: clamp(Math.floor((clientY - r.top) * page.height / r.height), page.height - 1),
      inside: clientX >= a.left && clientX < a.right && clientY >= a.top && clientY < a.bottom,
    };
  };

  // ---- The pointer -------------------------------------------------------------------------

  // The program's pointer picture ('X' black, ' ' clear, else white) at the screen's scale, as a
  // data URL; the scale shrinks where the picture would be larger than a cursor may be.
  function drawPointer() {
    const rows = page.pointerRows;
    const ratio = window.devicePixelRatio || 1;
    const columns = Math.max(1, ...rows.map((row) => row.length));
    let sx = Math.max(1, Math.round(page.scale * page.aspectX / ratio));
    let sy = Math.max(1, Math.round(page.scale * page.aspectY / ratio));
    while ((columns * sx > kMaxCursorPx || rows.length * sy > kMaxCursorPx) && (sx > 1 || sy > 1)) {
      sx = Math.max(1, sx - page.aspectX);
      sy = Math.max(1, sy - page.aspectY);
    }
    const picture = document.createElement('canvas');
    picture.width = columns * sx;
    picture.height = rows.length * sy;
    const g = picture.getContext('2d');
    rows.forEach((row, y) => {
      for (let x = 0; x < row.length; ++x) {
        if (row[x] === ' ') continue;
        g.fillStyle = row[x] === 'X' ? '#000' : '#fff';
        g.fillRect(x * sx, y * sy, sx, sy);
      }
    });
    return {
      url: picture.toDataURL(), sx: sx, sy: sy,
      hotX: page.pointerHotX * sx + (sx >> 1), hotY: page.pointerHotY * sy + (sy >> 1),
    };
  }

  function applyCursor() {
    const canvas = $('canvas'), overlay = $('pointer');
    if (!page.pointerRows || page.ended) {
      canvas.style.cursor = 'none';
      overlay.hidden = true;
      return;
    }
    const p = drawPointer();
    page.cursor = p;
    overlay.src = p.url;
    canvas.style.cursor = page.warped ? 'none' : 'url(' + p.url + ') ' + p.hotX + ' ' + p.hotY + ', default';
  }

  page.pointer = function (rows, hotX, hotY) {
    page.pointerRows = rows === null ? null : rows.replace(/\n$/, '').split('\n');
    page.pointerHotX = hotX;
    page.pointerHotY = hotY;
    applyCursor();
  };

  // The program moved its pointer (the keyboard pointer): a page cannot move the mouse, so the
  // pointer's picture stands there itself until the mouse moves again.
  page.warp = function (x, y) {
    if (!page.pointerRows || !page.cursor) return;
    const area = $('screen'), overlay = $('pointer');
    const r = $('canvas').getBoundingClientRect(), a = area.getBoundingClientRect();
    const px = r.width / page.width, py = r.height / page.height;
    overlay.style.left = (r.left - a.left + area.scrollLeft + (x + 0.5) * px - page.cursor.hotX) + 'px';
    overlay.style.top = (r.top - a.top + area.scrollTop + (y + 0.5) * py - page.cursor.hotY) + 'px';
    overlay.hidden = false;
    page.warped = true;
    applyCursor();
  };

  window.addEventListener('mousemove', () => {
    if (!page.warped) return;
    page.warped = false;
    $('pointer').hidden = true;
    applyCursor();
  }, true);

  // ---- Waiting -----------------------------------------------------------------------------

  // Resolves on the next event (wake) or after timeout_ms (-1: none). Nothing runs meanwhile.
  page.wait = function (timeoutMs) {
    return new Promise((resolve) => {
      let timer = 0;
      page.waker = () => {
        if (timer) clearTimeout(timer);
        page.waker = null;
        resolve();
      };
      if (timeoutMs >= 0) timer = setTimeout(page.waker, timeoutMs);
    });
  };

  page.wake = function () {
    if (page.waker) page.waker();
  };

  // The keyboard is the program's unless a control of the page has it.
  page.keysOurs = function () {
    const focus = document.activeElement;
    return !page.ended && (!focus || focus === document.body || focus === $('canvas'));
  };

  // ---- The clipboard: its text form (a text picture), as the desktop's ---------------------

  page.clipboardWrite = async function (text) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return false;
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch (e) {
      return false;  // refused by the user or the browser: kav keeps its own copy
    }
  };

  // The text's length in UTF-8 bytes, the bytes kept for clipboardTake; -1 when there is none.
  page.clipboardRead = async function () {
    page.clipboardBytes = null;
    if (!navigator.clipboard || !navigator.clipboard.readText) return -1;
    try {
      page.clipboardBytes = new TextEncoder().encode(await navigator.clipboard.readText());
    } catch (e) {
      return -1;
    }
    return page.clipboardBytes.length || -1;
  };

  page.clipboardTake = function (size) {
    const bytes = page.clipboardBytes.subarray(0, size);
    page.clipboardBytes = null;
    return bytes;
  };

  // ---- Title, icon, end --------------------------------------------------------------------

  page.title = function (title) {
    document.title = title;
    page.unsaved = /\*$/.test(title);
  };

  page.icon = function (argb, size) {
    const picture = document.createElement('canvas');
    picture.width = picture.height = size;
    const g = picture.getContext('2d');
    const image = g.createImageData(size, size);
    for (let i = 0; i < argb.length; ++i) {
      const v = argb[i];
      image.data.set([(v >>> 16) & 255, (v >>> 8) & 255, v & 255, v >>> 24], i * 4);
    }
    g.putImageData(image, 0, 0);
    $('icon').href = picture.toDataURL();
  };

  // What the program writes (BYE..., a message before it ends) stands below the screen.
  function say(line) {
    const out = $('console');
    out.textContent += line + '\n';
    out.hidden = false;
  }
  Module.print = say;
  Module.printErr = (line) => { console.warn(line); say(line); };

  page.end = function () {
    page.ended = true;
    page.pointerRows = null;
    applyCursor();
    $('canvas').hidden = true;
    $('again').hidden = false;
    page.settle();
    note('end');
  };

  // The program's end (exit) unwinds out of the wasm by throwing; it is an end, not an error.
  const isEnd = (what) => what && what.name === 'ExitStatus';
  window.addEventListener('error', (event) => { if (isEnd(event.error)) event.preventDefault(); });
  window.addEventListener('unhandledrejection', (event) => {
    if (isEnd(event.reason)) event.preventDefault();
  });

  // Unsaved work asks before the page goes, as the desktop window asks before it closes.
  window.addEventListener('beforeunload', (event) => {
    if (page.ended || !page.unsaved) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // Alt+Enter: full screen, as in the desktop window.
  window.addEventListener('keydown', (event) => {
    if (!event.altKey || event.key !== 'Enter' || !page.keysOurs()) return;
    event.preventDefault();
    if (document.fullscreenElement) document.exitFullscreen();
    else $('screen').requestFullscreen().catch(() => {});
  }, true);

  // ---- Files kept in the browser -----------------------------------------------------------

  function entries(folder) {
    folder = folder || kDir;
    return FS.readdir(folder).filter((name) => name !== '.' && name !== '..').map((name) => {
      const info = FS.lstat(folder + '/' + name);
      return { name: name, info: info, file: FS.isFile(info.mode) };
    });
  }

  // What the kept folder holds now, folders inside it too, cheaply: a changed print means
  // something to keep.
  function fingerprint(list, folder) {
    return list.map((e) => {
      let print = e.name + ':' + e.info.ino + ':' + e.info.size + ':' + e.info.mtime.getTime();
      if (FS.isDir(e.info.mode)) {
        const inside = folder + '/' + e.name;
        print += '{' + fingerprint(entries(inside), inside) + '}';
      }
      return print;
    }).join('/');
  }

  function showFiles(list) {
    const ul = $('file-list');
    ul.textContent = '';
    // A hidden name is a save in progress, not a file of the user's.
    const files = list.filter((e) => e.file && e.name[0] !== '.')
                      .sort((a, b) => a.name.localeCompare(b.name));
    for (const e of files) {
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.textContent = e.name;
      a.download = e.name;
      a.href = '#';
      a.title = 'Download ' + e.name + ' (' + e.info.size + ' bytes)';
      // Made when it is clicked, so the download holds what the file holds then.
      a.addEventListener('click', () => {
        const blob = new Blob([FS.readFile(kDir + '/' + e.name)], { type: 'application/octet-stream' });
        if (a.href.startsWith('blob:')) URL.revokeObjectURL(a.href);
        a.href = URL.createObjectURL(blob);
        // The keyboard goes back to kav once the download has started.
        setTimeout(() => a.blur(), 0);
      });
      li.appendChild(a);
      ul.appendChild(li);
    }
    $('no-files').hidden = files.length > 0;
  }

  function sync() {
    if (page.syncing) { page.syncAgain = true; return; }
    page.syncing = true;
    const list = entries();
    const print = fingerprint(list, kDir);
    showFiles(list);
    FS.syncfs(false, (error) => {
      page.syncing = false;
      if (error) {
        filesNote('The files could not be kept in this browser (' + error + '); download them to keep them.');
      } else {
        page.syncedPrint = print;
      }
      note('kept');
      if (page.syncAgain) { page.syncAgain = false; settle(); }
    });
  }

  // After a pass of the program, before it waits: whatever it wrote is kept at once.
  function settle() {
    if (!page.started) return;
    let list;
    try { list = entries(); } catch (e) { return; }
    if (fingerprint(list, kDir) !== page.syncedPrint) sync();
  }
  page.settle = settle;

  function filesNote(text) {
    const p = $('files-note');
    p.textContent = text;
    p.hidden = !text;
  }

  // Files from this computer: copied into the directory, where File, Load finds them.
  async function bringIn(fileList) {
    if (page.ended) return;
    for (const file of Array.from(fileList)) {
      const name = file.name;
      if (!name || name === '.' || name === '..' || /[\/\0]/.test(name)) continue;
      const path = kDir + '/' + name;
      let exists = false;
      try { exists = FS.isFile(FS.stat(path).mode); } catch (e) { /* a new name */ }
      if (exists && !window.confirm(name + ' is already kept in this browser. Replace it?')) continue;
      try {
        FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
        filesNote('');
      } catch (e) {
        filesNote(name + ' could not be copied: ' + (e.message || e));
      }
    }
    settle();
  }

  function setUpControls() {
    const input = $('open');
    $('open-button').addEventListener('click', () => input.click());
    input.addEventListener('change', () => {
      bringIn(input.files).finally(() => { input.value = ''; });
      input.blur();
      $('open-button').blur();
    });
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => {
      event.preventDefault();
      if (event.dataTransfer && event.dataTransfer.files.length) bringIn(event.dataTransfer.files);
    });
    // A press beside the canvas is on the screen too: the keyboard comes back to the program.
    $('screen').addEventListener('mousedown', () => {
      const focus = document.activeElement;
      if (focus && focus !== document.body) focus.blur();
    }, true);
    $('screen').addEventListener('contextmenu', (event) => event.preventDefault());
    // The screen area's size, and the browser's zoom (a resize in CSS pixels), change the scale.
    new ResizeObserver(place).observe($('screen'));
    window.addEventListener('resize', place);
  }

  // One kav at a time in this browser: every tab sees the same kept folder, and each would write
  // its own view of it back over the others'. A second tab says so and does not start.
  function oneAtATime() {
    if (!navigator.locks) return;  // not on a plain http page of another host: nothing to ask
    addRunDependency('kav-alone');
    navigator.locks.request('kav-files', { ifAvailable: true }, (lock) => {
      if (!lock) {
        page.ended = true;
        $('canvas').hidden = true;
        say('kav is already open in another tab or window of this browser. Both would keep their\n' +
            'files in the same place, so only one may run: close the other, then reload this page.');
        note('refused');
        return;
      }
      removeRunDependency('kav-alone');
      return new Promise(() => {});  // held until the page goes
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    setUpControls();
    oneAtATime();
    // ?video=ega (or cga, mcga, hercules) gives that adapter, as KAV_VIDEO does on the desktop.
    const video = new URLSearchParams(window.location.search).get('video');
    if (video && typeof ENV === 'object') ENV.KAV_VIDEO = video;
    FS.mkdir(kDir);
    FS.mount(IDBFS, {}, kDir);
    // The recovery copy lives in the kept folder too (a hidden folder the dialog and the file
    // list leave out), so unsaved work survives a closed tab or a crash and is offered back.
    if (typeof ENV === 'object') ENV.XDG_STATE_HOME = kDir + '/.state';
    FS.chdir(kDir);
    // Only the kept directory takes files: one saved elsewhere in the page's memory would be gone
    // at the next reload, so there a save is refused, as a read-only directory refuses it.
    for (const dir of ['/', '/tmp', '/home', '/home/web_user', '/dev']) {
      try { FS.chmod(dir, 0o555); } catch (e) { /* not there in this build */ }
    }
    addRunDependency('kav-files');
    FS.syncfs(true, (error) => {
      if (error) {
        page.filesKept = false;
        filesNote('This browser keeps no files for this page (' + error + '): download your icons to keep them.');
      }
      const list = entries();
      page.syncedPrint = error ? '' : fingerprint(list, kDir);
      showFiles(list);
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
      note('files');
      removeRunDependency('kav-files');
    });
  });
})();
