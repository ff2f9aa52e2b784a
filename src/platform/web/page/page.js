// The page's side of the game: it loads vantrel.js, keeps hiscore.txt in the
// browser's IndexedDB, builds the menu bar, hands mouse, keys and fingers to
// the game, tells it each display frame's time, and does what the game's
// front end asks (VantrelPage.call). The game, and every rule of it and of
// the page (keys, the run's end, the clock, sizes, texts, which table is
// stored), is in vantrel.wasm; this script carries out.
"use strict";

const scoreFolder = "/scores";
const scorePath = scoreFolder + "/hiscore.txt";
const canvas = document.getElementById("game");
// A canvas kept in plain memory: the game only ever puts pixels into it, which
// costs the browser much less there (measured with tools/measure-web.py).
const context = canvas.getContext("2d", {willReadFrequently: true});
const query = new URLSearchParams(location.search);
// ?contract: the window contract's test program in place of the game; it
// gives the page each frame itself.
const program = query.has("contract") ? "contract" : "vantrel";

// The game's exported calls, once it runs.
let game = null;
let running = false;
let cursorName = "default", cursorShown = true, captured = false;
const menu = {popups: [], items: new Map(), open: null, active: null};

function say(text) {
  const p = document.getElementById("message");
  p.textContent = text;
  p.hidden = false;
  document.getElementById("how").hidden = true;  // how to play no longer applies
}

// A key as the browser tells it, handed to the game, which says whether it
// took it.
function gameKey(event) {
  const modifiers = (event.altKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.metaKey ? 4 : 0);
  return game.keyDown(event.key, event.location, modifiers);
}

// The menu bar from the game's table: "&" marks a mnemonic.
function labelled(element, text) {
  const at = text.indexOf("&");
  if (at < 0 || at + 1 >= text.length) {
    element.textContent = text;
    return "";
  }
  const u = document.createElement("u");
  u.textContent = text[at + 1];
  element.append(text.slice(0, at), u, text.slice(at + 2));
  return text[at + 1].toLowerCase();
}

function buildMenu() {
  const bar = document.getElementById("menubar");
  let popup = null;
  for (let i = 0; i < game.menuSize(); i++) {
    const title = game.menuPopup(i), text = game.menuText(i), command = game.menuCommand(i);
    if (title) popup = addPopup(bar, title);
    const li = document.createElement("li");
    popup.list.append(li);
    if (text) addItem(popup, li, text, command);
    else li.className = "separator";
  }
  // A press outside the open menu only closes it, as in the windows.
  document.addEventListener("pointerdown", (e) => {
    if (!menu.open || bar.contains(e.target)) return;
    openMenu(null);
    e.preventDefault();
    e.stopPropagation();
  }, true);
}

// A press on a title opens its pop-up, or closes it when a press opened it;
// while one is open, the pointer over another title opens that one instead,
// and a press there keeps it open, as in the windows.
function addPopup(bar, title) {
  const element = document.createElement("div");
  element.className = "popup";
  const heading = document.createElement("span");
  heading.className = "title";
  heading.tabIndex = 0;  // reached by Tab, and a tap target for a phone's touch adjustment
  heading.setAttribute("role", "menuitem");
  heading.setAttribute("aria-haspopup", "menu");
  heading.setAttribute("aria-expanded", "false");
  const list = document.createElement("ul");
  list.setAttribute("role", "menu");
  const popup = {element, heading, list, mnemonic: labelled(heading, title), items: [], pressed: false};
  heading.addEventListener("pointerdown", (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    // A finger pressed on the title is let go where it is lifted, on an item.
    if (heading.hasPointerCapture(e.pointerId)) heading.releasePointerCapture(e.pointerId);
    const close = menu.open === popup && popup.pressed;
    openMenu(close ? null : popup);
    popup.pressed = !close;
  });
  heading.addEventListener("pointerenter", () => {
    if (menu.open && menu.open !== popup) openMenu(popup);
  });
  element.append(heading, list);
  bar.append(element);
  menu.popups.push(popup);
  return popup;
}

// An item is chosen where the button is let go over it, whether it was
// pressed there or on the title.
function addItem(popup, li, text, command) {
  li.className = "item";
  li.setAttribute("role", "menuitem");
  li.tabIndex = -1;
  const item = {element: li, command, mnemonic: labelled(li, text)};
  li.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    if (li.hasPointerCapture(e.pointerId)) li.releasePointerCapture(e.pointerId);
  });
  li.addEventListener("pointerup", (e) => {
    if (e.button === 0) choose(item.command);
  });
  li.addEventListener("pointerenter", () => highlight(item));
  li.addEventListener("pointerleave", () => highlight(null));
  popup.items.push(item);
  menu.items.set(command, item);
}

// A pop-up opened from the keyboard starts on its first item.
function openMenu(popup, fromKeyboard = false) {
  if (menu.open) {
    menu.open.element.classList.remove("open");
    menu.open.heading.setAttribute("aria-expanded", "false");
    menu.open.pressed = false;
  }
  highlight(null);
  menu.open = popup;
  if (!popup) return;
  popup.element.classList.add("open");
  popup.heading.setAttribute("aria-expanded", "true");
  if (fromKeyboard) highlight(popup.items[0]);
}

function highlight(item) {
  if (menu.active) menu.active.element.classList.remove("active");
  menu.active = item;
  if (item) item.element.classList.add("active");
}

function choose(command) {
  openMenu(null);
  canvas.focus();
  if (running) game.commandChosen(command);
}

// Alt+letter, F10, or Alt pressed and let go alone opens a pop-up, and so
// do Enter, Space and the down arrow on a title the keyboard reached. While
// one is open: Escape and Alt close it, the left and right arrows move along
// the bar, up and down along the items, Enter and Space choose the
// highlighted item, and a letter chooses its item, or, when items share the
// letter, moves to the next of them.
let altAlone = false;  // Alt is down, and no other key since
function menuKey(event) {
  const key = event.key, letter = key.length === 1 ? key.toLowerCase() : "";
  altAlone = key === "Alt" && !menu.open;
  if (event.altKey && letter) {
    const popup = menu.popups.find((p) => p.mnemonic === letter);
    if (popup) openMenu(popup, true);
    return true;
  }
  if (!menu.open) {
    const title = menu.popups.find((p) => p.heading === document.activeElement);
    if (title && (key === "Enter" || key === " " || key === "ArrowDown")) openMenu(title, true);
    else if (key === "F10") openMenu(menu.popups[0], true);
    else return key === "Alt";
    return true;
  }
  const popups = menu.popups, items = menu.open.items;
  const step = (list, at, by) => list[(at + by + list.length) % list.length];
  if (key === "Escape" || key === "Alt" || key === "F10") openMenu(null);
  else if (key === "ArrowLeft") openMenu(step(popups, popups.indexOf(menu.open), -1), true);
  else if (key === "ArrowRight") openMenu(step(popups, popups.indexOf(menu.open), 1), true);
  else if (key === "ArrowDown") highlight(menu.active ? step(items, items.indexOf(menu.active), 1) : items[0]);
  else if (key === "ArrowUp") highlight(menu.active ? step(items, items.indexOf(menu.active), -1) : items.at(-1));
  else if ((key === "Enter" || key === " ") && menu.active) choose(menu.active.command);
  else if (letter) {
    const same = items.filter((i) => i.mnemonic === letter);
    if (same.length === 1) choose(same[0].command);
    else if (same.length > 1) highlight(step(same, same.indexOf(menu.active), 1));
  }
  return true;
}

// Panel text: the canvas's own text in the game's face, or the sans face the
// desktop windows stand in with, no larger than the game's character cell,
// kept where it covers at least half a pixel (the game's text is not
// smoothed).
const textCanvas = document.createElement("canvas").getContext("2d", {willReadFrequently: true});
const fonts = new Map();

function fontFor(face, height, weight) {
  const key = face + "/" + height + "/" + weight;
  if (!fonts.has(key)) {
    let size = height;
    for (; size > 1; size--) {
      textCanvas.font = `${weight} ${size}px "${face}", "DejaVu Sans", sans-serif`;
      const m = textCanvas.measureText("Ag");
      if (m.fontBoundingBoxAscent + m.fontBoundingBoxDescent <= height) break;
    }
    const css = `${weight} ${size}px "${face}", "DejaVu Sans", sans-serif`;
    textCanvas.font = css;
    fonts.set(key, {css, ascent: textCanvas.measureText("Ag").fontBoundingBoxAscent});
  }
  return fonts.get(key);
}

function paintText(pixels, width, clip, rect, bytes, align, face, height, weight, rgb) {
  const [left, top, right, bottom] = clip, w = right - left, h = bottom - top;
  const font = fontFor(face, height, weight);
  const c = textCanvas.canvas;
  if (c.width < w || c.height < h) {
    c.width = Math.max(c.width, w);
    c.height = Math.max(c.height, h);
  }
  textCanvas.setTransform(1, 0, 0, 1, 0, 0);
  textCanvas.clearRect(0, 0, w, h);
  textCanvas.font = font.css;
  textCanvas.fillStyle = "#fff";
  textCanvas.textBaseline = "alphabetic";
  textCanvas.textAlign = ["left", "center", "right"][align];
  const x = [rect[0], (rect[0] + rect[2]) / 2, rect[2]][align];
  const text = String.fromCharCode(...bytes);  // the game's text is Latin-1
  textCanvas.fillText(text, x - left, rect[1] + font.ascent - top);
  const alpha = textCanvas.getImageData(0, 0, w, h).data;
  const heap = game.heap32();
  const base = pixels >> 2;
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++)
      if (alpha[(y * w + x) * 4 + 3] >= 128) heap[base + (top + y) * width + left + x] = rgb;
}

// The help pages come with the page. One the server lacks shows the game's
// own message, as in the windows, instead of the server's error page.
let helpMissing = false;  // the help page shown is not on the server
async function checkHelpPage(frame) {
  const address = frame.contentWindow.location.href;
  let found = false;
  try {
    found = (await fetch(address)).ok;
  } catch (e) {
    // neither the server nor the offline copy has it
  }
  helpMissing = !found;
  if (found) return;
  const page = frame.contentDocument;
  const p = page.createElement("p"), back = page.createElement("a");
  p.textContent = game.text("helpMissing", new URL(address).pathname, "");
  back.href = new URL("index.html", address).href;
  back.textContent = "Contents";
  page.title = "Vantrel Help";
  page.body.replaceChildren(p, back);
}

function closeHelp() {
  document.getElementById("help").hidden = true;
  canvas.focus();
}

// What the game's front end asks of the page.
const calls = {
  // The client area is the stage's, whatever size the window would open at.
  openWindow() {
    running = true;
    sizeCanvas();
    return [canvas.width, canvas.height];
  },
  setCursor(name) {
    cursorName = name;
    canvas.style.cursor = cursorShown ? name : "none";
  },
  showCursor(shown) {
    cursorShown = !!shown;
    calls.setCursor(cursorName);
  },
  setMenuCheck(command, checked) {
    const item = menu.items.get(command);
    if (!item) return;
    item.element.classList.toggle("checked", !!checked);
    // A pop-up with a check mark holds choices of one (the speeds).
    for (const choice of item.element.parentElement.querySelectorAll("li.item")) {
      choice.setAttribute("role", "menuitemradio");
      choice.setAttribute("aria-checked", String(choice.classList.contains("checked")));
    }
  },
  setTitle(title) { document.title = title; },
  // The canvas's size and place in the stage, as the game fits it.
  placeCanvas(fit) {
    placement = fit;
  },
  captureMouse(on) { captured = !!on; },
  takeFocus() { canvas.focus(); },
  showHowTo(text) {
    const how = document.getElementById("how");
    if (document.getElementById("message").hidden) how.textContent = text;
  },
  showNotice(text) {
    const p = document.getElementById("notice");
    p.textContent = text;
    p.hidden = false;
  },
  showAbout(caption, lines, button) {
    document.getElementById("about-caption").textContent = caption;
    document.getElementById("about-lines").textContent = lines;
    document.getElementById("about-ok").textContent = button;
    document.getElementById("about").showModal();
  },
  tableSaved() {
    syncTable();
  },
  openHelp() {
    const frame = document.getElementById("help-frame");
    if (!frame.src) {
      frame.addEventListener("load", () => {
        checkHelpPage(frame);
        frame.contentDocument.addEventListener("keydown", (e) => e.key === "Escape" && closeHelp());
      });
    }
    // Opened again, Help shows the page last read, or its contents where
    // that page was missing.
    if (!frame.src || helpMissing) frame.src = "help/index.html";
    document.getElementById("help").hidden = false;
  },
  // View, Full Screen: the whole page over the screen, so that help,
  // notices and dialogs stay in sight; the how-to line gives up its room.
  toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  },
  // Exit: the page cannot close itself; the game ends and says how to start
  // anew, once the handler that asked has returned, as a posted close does.
  postClose() {
    running = false;
    setTimeout(() => finish(true));
  },
  // The game ended the program (a played script's end).
  ended() {
    running = false;
    setTimeout(() => finish(true));  // once the game's handler has returned
  },
};
// The window has gone: the game ends the run (its last save, which it
// hands to storage).
function finish(tell) {
  window.vantrelExitCode = game.close();
  window.vantrelEnded = true;
  if (tell && !query.has("play")) say(game.text("ended", "", ""));
}

window.VantrelPage = {
  call: (name, ...args) => calls[name](...args),
  paintText,
  // A place of the canvas, scaled by the game already.
  showPixels(rgba, x, y, w, h) {
    const bytes = new Uint8ClampedArray(game.heap8().buffer, rgba, w * h * 4);
    context.putImageData(new ImageData(bytes, w, h), x, y);
  },
};

// The table is kept in IndexedDB, shared by every tab of the page, each tab
// playing on its own copy in memory. Every read, merge and store of the
// stored table holds one lock across the tabs (the Web Locks API): a tab
// whose game saved reads the stored table, and the game decides what goes
// back (see The game in a web browser in docs/behaviour.md). The game's
// clock is held meanwhile, so that it saves nothing in between. A store
// tells the other tabs, which read it.
const channel = "BroadcastChannel" in window ? new BroadcastChannel("vantrel-scores") : null;
const basePath = "/base.txt", oursPath = "/ours.txt";
let storage = false;
let base = null;  // the stored table's bytes as this tab last read or stored them; null when there was none
let syncing = false;

const syncfs = (populate) => new Promise((done) => Module.FS.syncfs(populate, done));
const withLock = (work) => (navigator.locks ? navigator.locks.request("vantrel-scores", work) : work());

function writeOrRemove(path, bytes) {
  if (bytes) Module.FS.writeFile(path, bytes);
  else if (Module.FS.analyzePath(path).exists) Module.FS.unlink(path);
}

// replace: this tab's table goes in as it is (an upload and its undo). One
// store at a time in a tab, in the order asked.
let pendingSyncs = 0;  // begun and not ended: the stored table is not yet this tab's
let syncs = Promise.resolve();
function syncTable(replace = false) {
  if (!storage) return;
  pendingSyncs++;
  syncs = syncs.then(() => withLock(() => storeTable(replace))).finally(() => pendingSyncs--);
}

async function storeTable(replace) {
  syncing = true;
  try {
    writeOrRemove(basePath, base);
    writeOrRemove(oursPath, tableBytes());
    if (!(await syncfs(true)) && game.settleTable(scorePath, basePath, oursPath, replace)) {
      if (await syncfs(false)) calls.showNotice(game.text("notStored", "", ""));
      else if (channel) channel.postMessage("saved");
    }
    base = tableBytes();
  } finally {
    syncing = false;
  }
}

// The stored table as it is now, when another tab stored one.
if (channel) channel.onmessage = () => syncTable();

// The clock is the mid-end's: every display frame tells it the time, and it
// runs the ticks due (see Ticks from a display's frames in
// docs/behaviour.md). While the table is synchronised the game's clock is
// held, so that it saves nothing meanwhile.
let held = false;
function frame(now) {
  if (!running) return;
  // A new device scale alone does not always tell the observers below.
  if (devicePixelRatio !== fittedRatio) fitStage();
  if (held !== syncing) game.holdTicks((held = syncing));
  game.framePassed(now);
}

function loop(now) {
  frame(now);
  if (running) requestAnimationFrame(loop);
}

// Points on the canvas in the canvas's own pixels (the game's window
// pixels), whatever size it is shown at.
function windowPoint(event) {
  const box = canvas.getBoundingClientRect();
  const scale = canvas.width / box.width;
  return [Math.floor((event.clientX - box.left) * scale), Math.floor((event.clientY - box.top) * scale)];
}

// The canvas is the game's client area as the game fits it to the stage
// (see The picture fits the window in docs/behaviour.md), measured in the
// device pixels the stage covers, its corner on a device pixel; the browser
// scales it only where the game says, without blurring unless it is shrunk.
// True when the canvas took a new size, which clears it.
let fittedRatio = 0;
let placement;  // the game's answer
function sizeCanvas() {
  const stage = document.getElementById("stage").getBoundingClientRect();
  const ratio = (fittedRatio = devicePixelRatio);
  const left = Math.ceil(stage.left * ratio), top = Math.ceil(stage.top * ratio);
  const room = [Math.floor(stage.right * ratio) - left, Math.floor(stage.bottom * ratio) - top];
  game.fitPicture(room[0], room[1], ratio);
  const [width, height, x0, y0, x1, y1, shrunk] = placement;
  canvas.style.width = `${(x1 - x0) / ratio}px`;
  canvas.style.height = `${(y1 - y0) / ratio}px`;
  canvas.style.left = `${(left + x0) / ratio - stage.left}px`;
  canvas.style.top = `${(top + y0) / ratio - stage.top}px`;
  canvas.classList.toggle("shrunk", !!shrunk);
  if (canvas.width === width && canvas.height === height) return false;
  canvas.width = width;
  canvas.height = height;
  context.fillStyle = "#000";
  context.fillRect(0, 0, width, height);
  return true;
}

// A canvas of a new size gets the picture again; one only moved or shown
// at another size keeps its pixels.
function fitStage() {
  if (!game) return;  // the game fits the canvas once it runs
  if (sizeCanvas() && running) {
    game.resized(canvas.width, canvas.height);
    game.exposed();
  }
}
// Any change of the stage's size in device pixels: the window, full screen,
// the browser's zoom or the screen's scale.
new ResizeObserver(fitStage).observe(document.getElementById("stage"), {box: "device-pixel-content-box"});
function watchRatio() {
  matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener("change", () => {
    fitStage();
    watchRatio();
  }, {once: true});
}
watchRatio();

// The name from an on-screen keyboard, which tells letters only as text:
// the box's text goes to the game once it is final, never while a word is
// being composed, and a blank kept in the box lets Backspace be seen. Real
// keys in the box go to the game as on the canvas.
const nameBox = document.getElementById("name");

function typeName() {
  nameBox.value = " ";
  nameBox.focus();
}

function listenForName() {
  const done = () => {
    if (game.takesName()) return typeName();
    nameBox.blur();
    canvas.focus();
  };
  const typed = () => {
    game.typed(nameBox.value);
    done();
  };
  nameBox.addEventListener("keydown", (e) => {
    if (!running || e.isComposing || !gameKey(e)) return;
    e.preventDefault();
    e.stopPropagation();
    done();
  });
  nameBox.addEventListener("input", (e) => {
    if (!running || e.isComposing) return;
    if (e.inputType === "deleteContentBackward") game.keyDown("Backspace", 0, 0);
    typed();
  });
  nameBox.addEventListener("compositionend", () => running && typed());
}

function listen() {
  const live = (f) => (event) => {
    if (running) f(event);
  };
  window.addEventListener("pointermove", live((e) => {
    if (e.target === canvas || captured) game.pointerMoved(...windowPoint(e));
  }));
  // A finger is a pointer that arrives where it touches; lifted in name
  // entry, it brings up the on-screen keyboard.
  canvas.addEventListener("pointerdown", live((e) => {
    if (e.button !== 0) return;
    canvas.focus();
    e.preventDefault();
    if (e.pointerType !== "mouse") game.pointerMoved(...windowPoint(e));
    game.buttonPressed();
  }));
  window.addEventListener("pointerup", live((e) => {
    if (e.button !== 0 || (e.target !== canvas && !captured)) return;
    game.buttonReleased(...windowPoint(e));
    if (e.pointerType !== "mouse" && game.takesName()) typeName();
  }));
  listenForName();
  window.addEventListener("keyup", (e) => {
    if (e.key === "Alt" && altAlone && running) openMenu(menu.popups[0], true);
    altAlone = false;
  });
  window.addEventListener("keydown", live((e) => {
    if (menuKey(e)) return e.preventDefault();
    if (document.activeElement !== canvas && document.activeElement !== document.body) return;
    if (gameKey(e)) e.preventDefault();
  }));
  window.addEventListener("focus", live(() => game.activated(1)));
  window.addEventListener("blur", live(() => game.activated(0)));
  document.getElementById("about").addEventListener("close", () => {
    if (running) game.aboutClosed();
    canvas.focus();
  });
  // The browser dropped the canvas's pixels (its graphics context was lost):
  // the game paints them all again, as a window does when uncovered.
  canvas.addEventListener("contextrestored", live(() => game.exposed()));
  // Closing the tab is the window's close box: the run ends, and its last
  // save goes to storage as far as the browser lets it.
  window.addEventListener("pagehide", (e) => {
    if (!running || e.persisted) return;
    running = false;
    finish(false);
  });
  document.getElementById("help-close").addEventListener("click", closeHelp);
}

// The table as a file: saved from the page, or put in from one. An uploaded
// file is read by the game's own reader first; one that is not a table is
// refused, and for one that is, the player sees what it holds and decides.
// The table it replaced can be put back, with the scores played since.
const uploadPath = "/upload.txt";
let replacedTable;  // undefined: nothing to undo; null: there was no table
let uploadedTable;  // the upload as it was put in place

function tableBytes() {
  try {
    return Module.FS.readFile(scorePath);
  } catch (e) {
    return null;
  }
}

function putTable(bytes) {
  writeOrRemove(scorePath, bytes);
  syncTable(true);
}

async function readUpload(file) {
  // No table is larger than the limit: a larger file is refused unread.
  const bytes = new Uint8Array(await file.slice(0, game.uploadLimit() + 1).arrayBuffer());
  Module.FS.writeFile(uploadPath, bytes);
  const problem = game.readUpload(uploadPath);
  Module.FS.unlink(uploadPath);
  if (problem) return calls.showNotice(game.text("uploadRefused", file.name, problem));
  const check = document.getElementById("upload-check");
  document.getElementById("upload-name").textContent = file.name;
  const list = document.getElementById("upload-entries");
  list.replaceChildren();
  let cheaters = 0;
  for (let i = 0; i < game.uploadedCount(); i++) {
    const li = document.createElement("li");
    li.textContent = `${game.uploadedName(i)} ${game.uploadedScore(i)}`;
    if (game.uploadedCheater(i)) cheaters++;
    list.append(li);
  }
  document.getElementById("upload-cheaters").hidden = cheaters === 0;
  const skipped = game.uploadSkipped();
  document.getElementById("upload-skipped").hidden = skipped === 0;
  document.getElementById("upload-skipped").textContent = game.text("uploadSkipped", String(skipped), "");
  check.returnValue = "";
  check.showModal();
  await new Promise((done) => check.addEventListener("close", done, {once: true}));
  canvas.focus();
  if (check.returnValue !== "replace") return calls.showNotice(game.text("uploadKept", "", ""));
  replacedTable = tableBytes();
  uploadedTable = bytes;
  putTable(bytes);
  document.getElementById("undo-upload").hidden = false;
  calls.showNotice(game.text("uploadReplaced", file.name, ""));
}

// Undo: the table from before the upload, with every score played since
// put in as a game's end puts it.
function undoUpload() {
  const now = tableBytes();
  writeOrRemove(scorePath, replacedTable);
  writeOrRemove(basePath, uploadedTable);
  writeOrRemove(oursPath, now);
  game.mergeTables(basePath, oursPath);
  syncTable(true);
}

// Pause when away: the desktop's --pause-when-inactive, kept by the browser.
const pauseSetting = document.getElementById("pause-away");
const pauseKey = "vantrel-pause-when-away";
try {
  pauseSetting.checked = localStorage.getItem(pauseKey) === "1";
} catch (e) {
  // no storage: the setting lasts for the visit
}

// The table's controls hand the keys back to the game once used, so that
// Space and Enter do not press them again.
function tableButtons() {
  const backToGame = () => canvas.focus();
  pauseSetting.addEventListener("change", () => {
    try {
      localStorage.setItem(pauseKey, pauseSetting.checked ? "1" : "0");
    } catch (e) {
      // kept for the visit only
    }
    if (running) game.pauseWhenInactive(pauseSetting.checked);
    backToGame();
  });
  for (const id of ["download", "undo-upload"]) document.getElementById(id).addEventListener("click", backToGame);
  for (const event of ["change", "cancel"]) document.getElementById("upload").addEventListener(event, backToGame);
  document.getElementById("download").addEventListener("click", () => {
    const bytes = tableBytes();
    if (!bytes) return calls.showNotice(game.text("noTable", "", ""));
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([bytes], {type: "text/plain"}));
    a.download = "hiscore.txt";
    a.click();
  });
  const upload = document.getElementById("upload");
  upload.addEventListener("change", () => {
    const file = upload.files[0];
    upload.value = "";  // the same file may be chosen again
    if (file) readUpload(file);
  });
  const undo = document.getElementById("undo-upload");
  undo.addEventListener("click", () => {
    undoUpload();
    replacedTable = uploadedTable = undefined;
    undo.hidden = true;
    calls.showNotice(game.text("uploadUndone", "", ""));
  });
}

// The table's folder from IndexedDB. The game shows its first frame
// meanwhile, its ticks waiting: it needs the table only when a game ends.
async function readStorage() {
  syncing = true;
  try {
    if (!window.indexedDB) throw new Error("no IndexedDB");
    Module.FS.mount(Module.IDBFS, {}, scoreFolder);
    storage = true;
    // A browser that keeps storage from the page may never answer.
    const error = await new Promise((done) => {
      syncfs(true).then(done);
      setTimeout(() => done(new Error("no answer from IndexedDB")), 3000);
    });
    if (error) throw error;
    base = tableBytes();
  } catch (e) {
    storage = false;
    say(game.text("noStorage", "", ""));
  }
  syncing = false;
  window.vantrelTableRead = true;
}

// Start: the game at once, then its table. With --play from the address
// (?play=script.vsim&screenshot=1) the page plays a script, as the tests do.
async function start() {
  const FS = Module.FS;
  FS.mkdir(scoreFolder);
  const stored = readStorage();
  const args = program === "contract" ? [] : ["--hiscore", scorePath];
  if (program === "vantrel" && pauseSetting.checked) args.push("--pause-when-inactive");
  if (query.get("contract")) args.push("--gtest_filter=" + query.get("contract"));
  if (query.has("play")) {
    const response = await fetch(query.get("play"));
    FS.writeFile("/play.vsim", new Uint8Array(await response.arrayBuffer()));
    args.push("--play", "/play.vsim");
    if (query.has("screenshot")) args.push("--screenshot", "/shot.png");
  }
  const e = (name, returns, params) => Module.cwrap(name, returns, params);
  game = {
    framePassed: e("vantrelFramePassed", null, ["number"]),
    pointerMoved: e("vantrelPointerMoved", null, ["number", "number"]),
    buttonPressed: e("vantrelButtonPressed", null, []),
    buttonReleased: e("vantrelButtonReleased", null, ["number", "number"]),
    keyDown: e("vantrelKeyDown", "boolean", ["string", "number", "number"]),
    typed: e("vantrelTyped", null, ["string"]),
    holdTicks: e("vantrelHoldTicks", null, ["boolean"]),
    commandChosen: e("vantrelCommandChosen", null, ["number"]),
    activated: e("vantrelActivated", null, ["number"]),
    pauseWhenInactive: e("vantrelPauseWhenInactive", null, ["boolean"]),
    resized: e("vantrelResized", null, ["number", "number"]),
    exposed: e("vantrelExposed", null, []),
    pictureArea: e("vantrelPictureArea", "string", []),
    fitPicture: e("vantrelFitPicture", null, ["number", "number", "number"]),
    aboutClosed: e("vantrelAboutClosed", null, []),
    close: e("vantrelClose", "number", []),
    menuSize: e("vantrelMenuSize", "number", []),
    menuPopup: e("vantrelMenuPopup", "string", ["number"]),
    menuText: e("vantrelMenuText", "string", ["number"]),
    menuCommand: e("vantrelMenuCommand", "number", ["number"]),
    text: e("vantrelText", "string", ["string", "string", "string"]),
    state: e("vantrelState", "string", []),
    takesName: e("vantrelTakesName", "boolean", []),
    mergeTables: e("vantrelMergeTables", null, ["string", "string"]),
    settleTable: e("vantrelSettleTable", "boolean", ["string", "string", "string", "boolean"]),
    readUpload: e("vantrelReadUpload", "string", ["string"]),
    uploadLimit: e("vantrelUploadLimit", "number", []),
    uploadedName: e("vantrelUploadedName", "string", ["number"]),
    uploadedScore: e("vantrelUploadedScore", "number", ["number"]),
    uploadedCount: e("vantrelUploadedCount", "number", []),
    uploadedCheater: e("vantrelUploadedCheater", "boolean", ["number"]),
    uploadSkipped: e("vantrelUploadSkipped", "number", []),
    heap8: () => Module.HEAPU8,
    heap32: () => Module.HEAPU32,
  };
  buildMenu();
  tableButtons();
  listen();
  Module.callMain(args);  // the window opens, or the page says why not
  window.vantrelState = () => JSON.parse(game.state());
  window.vantrelPictureArea = () => game.pictureArea().split(" ").map(Number);
  window.vantrelStarted = performance.now();
  canvas.focus();
  if (program === "vantrel") requestAnimationFrame(loop);
  // The offline copy is made once the game shows: its fetches and the
  // worker's start would compete with the game's own start.
  if ("serviceWorker" in navigator && program === "vantrel" && !query.has("play")) {
    navigator.serviceWorker.register("service-worker.js");
  }
  await stored;
}

window.vantrelOutput = [];
var Module = {
  print: (line) => window.vantrelOutput.push(line),
  printErr: (line) => console.error(line),
  onRuntimeInitialized: () => start().catch((e) => say("Vantrel could not start: " + e)),
  onAbort: (what) => say("Vantrel stopped: " + what),
};

if (location.protocol === "file:") {
  // A page opened as a file may not load its WebAssembly.
  document.getElementById("window").hidden = true;
  say("Vantrel runs from a web server, not from a file: a browser does not let a page opened as a file load " +
    "the game. In the folder that holds this page, run\n  python3 -m http.server -b 127.0.0.1 8000\n" +
    "and open http://127.0.0.1:8000/ in the browser.");
} else if (typeof WebAssembly !== "object") {
  say("This browser cannot run WebAssembly, which Vantrel needs. A current Firefox, Chromium, Edge or Safari can.");
} else {
  const script = document.createElement("script");
  script.src = program + ".js";
  script.onerror = () => say(`Vantrel could not load ${program}.js from the server.`);
  document.body.append(script);
}
