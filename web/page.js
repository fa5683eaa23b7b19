// The page's side of the game (loaded before forgeline.js): reads the query (?seed=N, ?fresh,
// ?script=URL, ?scene=NAME.json of the packed scenes folder), mounts the progress store on IndexedDB and loads it before the game starts,
// flushes it back twice a second and whenever the page is hidden or closed, starts the
// audio at the first tap and stops it while the page is hidden, plays haptic pulses, registers the
// service worker and offers the test hooks as window.forgeline (dump(), stats(), audio(), flush(),
// ready).
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const status = document.getElementById('status');
  const storeDir = '/store';
  const scriptPath = '/tmp/input-script.txt';
  const fresh = params.has('fresh');
  const script = params.get('script');
  const args = [];
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (fresh) args.push('--fresh');
  else args.push('--prefs', storeDir + '/progress.sqlite');
  if (script) args.push('--script', scriptPath);
  const scene = params.get('scene');
  let badScene = false;
  if (scene !== null) {
    // A file of the packed scenes folder, never a path out of it.
    if (/^[\w-]+(\/[\w-]+)*\.json$/.test(scene)) args.push('--scene', '/data/scenes/' + scene);
    else badScene = true;
  }

  let started = false;
  let failed = false;
  let storeMounted = false;
  let readyResolve;
  const ready = new Promise(resolve => { readyResolve = resolve; });

  function showError(text) {
    failed = true;
    console.error('forgeline: ' + text);
    status.textContent = text;
    status.className = 'error';
  }

  // Audio contexts start suspended until the player touches the page: keep each one the game
  // opens and resume them all at the first tap, key or click.
  const audioContexts = [];
  const BaseAudioContext = window.AudioContext || window.webkitAudioContext;
  if (BaseAudioContext) {
    const Kept = function (...options) {
      const context = new BaseAudioContext(...options);
      audioContexts.push(context);
      return context;
    };
    Kept.prototype = BaseAudioContext.prototype;
    window.AudioContext = window.webkitAudioContext = Kept;
  }
  let audioHidden = false;
  function resumeAudio() {
    if (audioHidden) return;
    for (const context of audioContexts) if (context.state === 'suspended') context.resume();
  }
  for (const type of ['touchend', 'pointerup', 'mousedown', 'keydown'])
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  // A hidden page is silent: the contexts that play stop with it and go on when it shows again
  // (one the player never started stays waiting for the first tap).
  const stoppedByHiding = [];
  function followVisibility() {
    audioHidden = document.hidden;
    if (audioHidden) {
      for (const context of audioContexts) {
        if (context.state !== 'running') continue;
        stoppedByHiding.push(context);
        context.suspend();
      }
    } else {
      for (const context of stoppedByHiding.splice(0)) context.resume();
    }
  }

  // One flush at a time; a request during one runs again when it is done, so the last frame
  // before a hide always reaches IndexedDB.
  let flushing = false;
  let flushAgain = false;
  let flushes = 0;
  function flush() {
    if (!started || !storeMounted) return Promise.resolve(false);
    if (flushing) {
      flushAgain = true;
      return new Promise(resolve => setTimeout(() => resolve(flush()), 50));
    }
    flushing = true;
    return new Promise(resolve => {
      Module.FS.syncfs(false, error => {
        flushing = false;
        if (error) console.warn('forgeline: the progress could not be written to IndexedDB: ' + error);
        else ++flushes;
        if (flushAgain) {
          flushAgain = false;
          flush().then(resolve);
        } else {
          resolve(!error);
        }
      });
    });
  }
  // Twice a second: a flush reaches IndexedDB some tens of milliseconds after its copy, so a
  // browser killed at any moment loses well under a second of play (the store is some tens of
  // kilobytes, and a flush writes only when it changed).
  setInterval(flush, 500);
  document.addEventListener('visibilitychange', () => {
    followVisibility();
    if (document.hidden) flush();
  });
  window.addEventListener('pagehide', flush);

  // The store's folder on IndexedDB, read before main runs. Without IndexedDB (some private
  // modes) the game still plays, on a store that lasts as long as the tab.
  function loadStore() {
    const FS = Module.FS;
    FS.mkdir(storeDir);
    try {
      FS.mount(FS.filesystems.IDBFS, {}, storeDir);
    } catch (error) {
      console.warn('forgeline: no IndexedDB, progress lasts only as long as this tab: ' + error);
      return;
    }
    Module.addRunDependency('store');
    FS.syncfs(true, error => {
      if (error) console.warn('forgeline: the saved progress could not be read from IndexedDB: ' + error);
      else storeMounted = true;
      Module.removeRunDependency('store');
    });
  }

  function loadScript() {
    Module.addRunDependency('script');
    fetch(script)
      .then(response => {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.text();
      })
      .then(text => {
        Module.FS.writeFile(scriptPath, text);
        Module.removeRunDependency('script');
      })
      .catch(error => showError('the input script ' + script + ' cannot be read: ' + error.message));
  }

  if (badScene) {
    showError('?scene= names a .json file of the scenes folder, such as fixtures/sales.json');
    window.Module = { noInitialRun: true };  // the module loads, the game does not start
    return;
  }

  let firstFrameMs = null;
  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    preRun: [() => {
      if (!fresh) loadStore();
      if (script) loadScript();
    }],
    print: text => console.log(text),
    printErr: text => (/^(error|warning)/.test(text) ? console.warn : console.log)(text),
    showError: showError,
    started: () => {
      started = true;
      status.className = 'hidden';
      readyResolve();
    },
    firstFrame: () => { firstFrameMs = performance.now(); },
    vibrate: ms => { if (navigator.vibrate) navigator.vibrate(ms); },
    setStatus: text => { if (!started && !failed && text) status.textContent = text; },
    onAbort: what => showError('the game stopped: ' + what),
  };

  window.forgeline = {
    ready: ready,
    dump: () => JSON.parse(Module.UTF8ToString(Module._forgeline_dump())),
    stats: () => JSON.parse(Module.UTF8ToString(Module._forgeline_stats())),
    // The page's sound: each audio context's state and the OpenAL sources playing now.
    audio: () => ({
      contexts: audioContexts.map(context => context.state),
      playing: Module._forgeline_playing_sources(),
    }),
    flush: flush,
    flushes: () => flushes,
    // Milliseconds from navigation to the first drawn frame; null before it.
    firstFrameMs: () => firstFrameMs,
  };

  // Offline after the first visit (service workers need https or localhost).
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(error =>
      console.warn('forgeline: no offline copy: ' + error));
})();
