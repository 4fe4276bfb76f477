# Snippet list
=begin
block comment
=end
module Zorvik
  class Snippet
    attr_reader :title
    def initialize(title = "untitled #{Time.now}")
      @title = title.strip
      @@count = 0x10 + 1_000
    end

    def valid?
      !@title.empty? && @title =~ /\A[\w ]+\z/
    end
  end
end

# Exports snippets of the library as Markdown, one file per category.
require 'fileutils'
require "json"

module Zorvik
  class MarkdownExport
    HEADER = <<~MARKDOWN
      # Snippets

      Exported by Zorvik. Don't edit: it's regenerated on each export.
    MARKDOWN

    SAFE_NAME = %r{[^\w.-]+}
    LANGUAGES = %w[bash ruby perl python
                   sql css html].freeze
    DATED = / \A(?: \d{4}-\d{2}-\d{2} |
                    \d{2}\.\d{2}\.\d{4} )\z /x
    STAMP =
      / \A \d{2}:\d{2}
        (?: :\d{2} )? \z /x

    attr_accessor :folder, :count

    def initialize(folder, options = {})
      @folder = folder
      @count = 0
      @quiet = options.fetch(:quiet, false)
      @fence = options[:fence] || '```'
    end

    def export(snippets)
      FileUtils.mkdir_p(@folder)
      snippets.group_by { |s| s[:category] }.each do |category, items|
        path = File.join(@folder, "#{category.gsub(SAFE_NAME, '_')}.md")
        File.write(path, render(category, items))
        @count += items.size
        puts "wrote #{items.size} snippet#{items.size == 1 ? '' : 's'} to #{path}" unless @quiet
      end
      self
    end

    private

    def render(category, items)
      body = items.map do |item|
        language = LANGUAGES.include?(item[:syntax]) ? item[:syntax] : ''
        <<-ENTRY
## #{item[:title].to_s.strip}

#{@fence}#{language}
#{item[:code]}
#{@fence}
        ENTRY
      end
      HEADER + "\n## Category: #{category}\n\n" + body.join("\n")
    end

    def slug(title)
      title.downcase.gsub(/[^a-z0-9]+/, '-').sub(/\A-|-\z/, '')
    end

    def summary
      format('%d snippets in %s', @count, @folder) + %Q( ("#{@folder}" holds them))
    end
  end
end

if $PROGRAM_NAME == __FILE__
  data = JSON.parse(ARGF.read, symbolize_names: true)
  export = Zorvik::MarkdownExport.new(ARGV.shift || 'export', quiet: false)
  warn export.export(data).send(:summary) if data.is_a?(Array) && data.any?
  exit(data.empty? ? 1 : 0)
end
