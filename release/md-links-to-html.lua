-- For the HTML copies of the docs: links from one page to another point at the other
-- page's HTML copy instead of its Markdown file.
function Link(link)
  if not link.target:match('^%a[%w+.-]*:') then
    link.target = link.target:gsub('%.md$', '.html'):gsub('%.md#', '.html#')
  end
  return link
end
