-- pandoc filter: the manual page tras(1) from docs/tras.md and the pages it
-- links, so that the page and docs/ are one text.
--
--   # tras                 becomes NAME, its first paragraph "tras - what it does"
--   ## Section             a section of the page (.SH)
--   the pages that the section "Commands" links (tras-export.md, ...) follow
--   that section in the order of their links, each page's "# tras export" a
--   subsection (.SS) and its "## Part" a heading below that
--
-- Links between the pages lose their target (the page holds them all),
-- pictures are left out, section names are in capitals, and tables fit a
-- terminal of 80 columns.

local page_dir = "."

local function local_page(target)
  return not target:match("^%a[%w+.-]*:") and (target:match("%.md$") or target:match("%.md#") or target:match("^#"))
end

-- pandoc lays a table out 70 columns wide, which with the page's indent and
-- the gaps between columns runs past a terminal of 80.
local table_share = 0.85

local for_terminal = {
  Link = function(link)
    if local_page(link.target) then return link.content end
  end,
  Image = function()
    return {}
  end,
  Table = function(tbl)
    for _, colspec in ipairs(tbl.colspecs) do
      if type(colspec[2]) == "number" then colspec[2] = colspec[2] * table_share end
    end
    return tbl
  end,
  Header = function(h)
    if h.level == 1 then h.content = pandoc.text.upper(pandoc.utils.stringify(h.content)) end
    return h
  end,
}

-- Paragraphs that held nothing but a picture are left empty by unlink.
local function drop_empty(blocks)
  local kept = {}
  for _, b in ipairs(blocks) do
    if not ((b.t == "Para" or b.t == "Plain") and #b.content == 0) then table.insert(kept, b) end
  end
  return kept
end

-- "tras — text" (as the first paragraph of docs/tras.md says it) as the
-- NAME line that whatis and lexgrog read: "tras \- text".
local function name_line(para)
  local rest = {}
  local i = 1
  while i <= #para.content and para.content[i].t ~= "Str" do i = i + 1 end
  -- skip "tras" (code) and the dash after it
  for j = i + 1, #para.content do table.insert(rest, para.content[j]) end
  while #rest > 0 and rest[1].t == "Space" do table.remove(rest, 1) end
  local line = { pandoc.Str("tras"), pandoc.Space(), pandoc.Str("-"), pandoc.Space() }
  for _, inline in ipairs(rest) do table.insert(line, inline) end
  return pandoc.Para(line)
end

local function read_page(name)
  local path = page_dir .. "/" .. name
  local file = assert(io.open(path, "r"), "cannot read " .. path)
  local text = file:read("a")
  file:close()
  return pandoc.read(text, "markdown").blocks
end

-- The blocks of one linked page, its headings one level below the page's sections.
local function included_page(name)
  local blocks = {}
  for _, b in ipairs(read_page(name)) do
    if b.t == "Header" then b.level = b.level + 1 end
    table.insert(blocks, b)
  end
  return blocks
end

-- The local pages that blocks link, in order, each once.
local function linked_pages(blocks)
  local pages, seen = {}, {}
  pandoc.walk_block(pandoc.Div(blocks), {
    Link = function(link)
      local name = link.target:match("^([%w._-]+%.md)$")
      if name and not seen[name] then
        seen[name] = true
        table.insert(pages, name)
      end
    end,
  })
  return pages
end

function Pandoc(doc)
  if PANDOC_STATE.input_files[1] then page_dir = pandoc.path.directory(PANDOC_STATE.input_files[1]) end
  local out = {}
  local commands = nil  -- the blocks of the section "Commands" while it is read
  local function end_commands()
    if commands == nil then return end
    for _, name in ipairs(linked_pages(commands)) do
      for _, b in ipairs(included_page(name)) do table.insert(out, b) end
    end
    commands = nil
  end
  local after_title = false
  for _, b in ipairs(doc.blocks) do
    if b.t == "Header" and b.level == 1 then
      table.insert(out, pandoc.Header(1, "Name"))
      after_title = true
    elseif after_title and b.t == "Para" then
      table.insert(out, name_line(b))
      after_title = false
    else
      after_title = false
      if b.t == "Header" then
        end_commands()
        b.level = b.level - 1
        if pandoc.utils.stringify(b.content) == "Commands" then commands = {} end
      elseif commands ~= nil then
        table.insert(commands, b)
      end
      table.insert(out, b)
    end
  end
  end_commands()
  doc.blocks = drop_empty(pandoc.walk_block(pandoc.Div(out), for_terminal).content)
  return doc
end
