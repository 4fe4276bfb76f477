package zorvik {
    import flash.display.Sprite;
    /* the list */
    [Bindable]
    public class SnippetList extends Sprite {
        private var count:int = 0xFF; // total
        public function get size():Number {
            return count * 1.5 + "x".length;
        }
    }
}

// The snippet preview of the Flash viewer: colours one line at a time.
package zorvik.preview {
    import flash.display.Sprite;
    import flash.events.Event;
    import flash.text.TextField;
    import flash.text.TextFormat;

    /**
     * Shows a snippet's code with its keywords in bold.
     * @see SnippetList
     */
    public class SnippetPreview extends Sprite {
        private static const KEYWORDS:RegExp = /\b(?:if|else|for|while|return|function)\b/g;
        private static const QUOTE:String = "\"";
        private var _field:TextField = new TextField();
        private var _lines:Array = [];
        protected var tabWidth:uint = 4;

        public function SnippetPreview(code:String = "") {
            super();
            _field.multiline = true;
            _field.defaultTextFormat = new TextFormat("_typewriter", 12, 0x333333);
            addChild(_field);
            addEventListener(Event.ADDED_TO_STAGE, onAdded, false, 0, true);
            this.code = code;
        }

        public function set code(value:String):void {
            _lines = value.split(/\r\n|\r|\n/);
            _field.htmlText = _lines.map(function (line:String, ...rest):String {
                return escape(line).replace(KEYWORDS, "<b>$&</b>");
            }).join("<br/>");
        }

        public function get lineCount():int {
            return _lines.length;
        }

        /* Escapes the markup characters of a line;
           a tab becomes tabWidth spaces. */
        private function escape(line:String):String {
            var spaces:String = new Array(tabWidth + 1).join(" ");
            return line.replace(/&/g, "&amp;").replace(/</g, '&lt;')
                .replace(/\t/g, spaces);
        }

        private function onAdded(event:Event):void {
            removeEventListener(Event.ADDED_TO_STAGE, onAdded);
            var ratio:Number = stage.stageWidth / 2 / 1.5e1;
            trace('preview of ' + lineCount + " lines, it's " + QUOTE + ratio + QUOTE);
        }
    }
}
