' Snippet totals
Imports System.Text

Public Class Totals
    Private Const Limit As Integer = &HFF
    Public Function Total(ByVal items As String()) As Integer
        Dim sum As Integer = 0 ' running sum
        For Each item As String In items
            If item <> "say ""hi""" Then sum += 1.5E+2
        Next
        Return sum + _
            Limit
    End Function
End Class

' Exports the snippets of one category as a text file for sharing.
Option Strict On
Imports System.IO
Imports System.Data.SQLite

Namespace Zorvik.Export

    ''' <summary>Writes snippets as plain text, each under a ruled title.</summary>
    Public NotInheritable Class TextExport
        Private Const Rule As Char = "="c
        Private ReadOnly _connection As SQLiteConnection

        Public Sub New(connection As SQLiteConnection)
            _connection = connection
        End Sub

        Public Property Separator As String = vbCrLf & "-----" & vbCrLf

        ' Returns how many snippets were written; a failed write leaves no file.
        Public Function Export(categoryId As Long, path As String) As Integer
            Dim written As Integer = 0
            Dim temporary As String = path & ".part"
            Using command As New SQLiteCommand(
                "SELECT Title, Content FROM tblSnippets WHERE CategoryID = @id ORDER BY Title",
                _connection)
                command.Parameters.AddWithValue("@id", categoryId)
                Using reader = command.ExecuteReader(), writer As New StreamWriter(temporary)
                    While reader.Read()
                        Dim title = reader.GetString(0)
                        writer.WriteLine(title)
                        writer.WriteLine(New String(Rule, title.Length))
                        writer.WriteLine(reader.GetString(1))
                        writer.Write(Separator)
                        written += 1
                    End While
                End Using
            End Using
            If File.Exists(path) Then File.Delete(path)
            File.Move(temporary, path)
            Return written
        End Function

        Public Shared Function Describe(count As Integer) As String
            Select Case count
                Case 0
                    Return "no snippets"
                Case 1 To 9
                    Return $"{count} snippets, it's a ""short"" list"
                Case Else
                    Return String.Format("{0:N0} snippets", count) & " (" & (count / 1.5E+3).ToString() & ")"
            End Select
        End Function

        #Region "Helpers"
        Private Shared Function Quote(text As String) As String
            Return """" & text.Replace("""", """""") & """" ' doubled quotes inside a string
        End Function
        #End Region
    End Class

End Namespace
