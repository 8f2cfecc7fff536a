#pragma once

// The languages a run compiles and the tools it runs, as the core knows them. The window's
// page and compiler numbers are mapped onto these at its edge.
enum class TCLanguageId { Javascript, Css, Html, Php };

enum class TCToolId { Yui, Closure, Stylesheets, HtmlCompressor, Esbuild, Minify };
