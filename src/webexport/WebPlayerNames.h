#pragma once
// The names the player page shares with the player scripts: script files,
// the start function and the player object with its calls, the element
// classes, the element ids of the page frame and the media variable. Every
// name the web export writes into a page comes from here.
namespace WebPlayerNames {

// Script files of the resource folder's "Scripts" (copied, listed or inlined).
inline constexpr const char* ScriptMain = "zentro.js";
inline constexpr const char* ScriptLoader = "ztooader.js";
inline constexpr const char* ScriptAni = "zentroAni.js";
inline constexpr const char* ScriptCss = "zentroCss.js";
inline constexpr const char* ScriptEase = "zentroEase.js";
inline constexpr const char* ScriptTime = "zentroTime.js";
inline constexpr const char* ScriptSvg = "zentroSvg.js";   // pages with stroke animations
inline constexpr const char* ScriptType = "zentroType.js"; // pages with text animations
inline constexpr const char* ScriptMedia = "media.js";     // written by the export itself

// Folders and files of the resource folder and of the output.
inline constexpr const char* ScriptsFolder = "Scripts";
inline constexpr const char* IconsFolder = "Icons";
inline constexpr const char* SkinsFolder = "Skins";
inline constexpr const char* DefaultSkin = "default.xml";
inline constexpr const char* FavIconPng = "favicon.png";
inline constexpr const char* FavIconIco = "favicon.ico";
inline constexpr const char* ScriptFolderOut = "js";
inline constexpr const char* PreviewFile = "preview.jpg";
inline constexpr const char* ThumbsFile = "thumbs.png";
inline constexpr const char* StreamListPage = "index.html";
inline constexpr const char* StreamListImages = "images";
// The images folder's list of the files an export wrote there.
inline constexpr const char* ExportManifest = ".pictova-export";

// The start function, the player object and its calls.
inline constexpr const char* InitFunction = "initZentro";
inline constexpr const char* PlayerObject = "zentro";
inline constexpr const char* MediaVariable = "zentroMediaFiles";

// Element classes and ids.
inline constexpr const char* ItemClass = "ztoitem";
inline constexpr const char* FrameClass = "ztoframe";
inline constexpr const char* SvgPathClass = "ztosvgpath";
inline constexpr const char* IdBackgroundBase = "ztobackgroundbase";
inline constexpr const char* IdBackground = "ztobackground";
inline constexpr const char* IdBase = "ztobase";
inline constexpr const char* IdCanvas = "ztocanvas";
inline constexpr const char* IdViewportMask1 = "ztoviewportmask1";
inline constexpr const char* IdViewportMask2 = "ztoviewportmask2";
inline constexpr const char* IdThumbs = "ztothumbs";
inline constexpr const char* IdThumbPrefix = "ztothumb";

} // namespace WebPlayerNames
